// The API-compatibility file check. The input is the API number (4 bytes), the extension's
// name (a length byte and the bytes) and then the file's content.
#include "engine/configuration.h"
#include "host/host_checks.h"
#include "tests/common/LogText.h"
#include "tests/common/TempDir.h"
#include "tests/fuzz/FuzzInput.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace
{

struct Setup {
    Setup() { vorl_configuration_set("vorl.api_compatibility", file.c_str()); }

    TempDir dir;
    const std::string file = dir.file("API_compat.txt");
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Setup setup;
    FuzzInput input(data, size);
    const auto api = input.number<uint32_t>();
    const std::string name = input.text();
    writeFile(setup.file, input.rest());
    const int result = vorl_check_api_no(name.c_str(), nullptr, api);
    if (result != 0 && result != -1)
        abort();
    return 0;
}
