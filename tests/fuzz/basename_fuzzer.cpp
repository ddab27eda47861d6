// get_file_basename. The input is a flag byte (bit 0: a suffix is given), the suffix (a length
// byte and the bytes) and then the path. The result must be one component of the path, and the
// path must be unchanged afterwards.
#include "engine/memory.h"
#include "host/string_utils.h"
#include "tests/fuzz/FuzzInput.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput input(data, size);
    const bool withSuffix = input.byte() & 1;
    const std::string suffix = input.text();
    const std::string original = input.rest().c_str();
    std::string path = original;

    char* basename = get_file_basename(path.data(), path.size(),
                                       withSuffix ? suffix.c_str() : nullptr, suffix.size());
    if (path != original || strchr(basename, '/') || original.find(basename) == std::string::npos)
        abort();
    _efree(basename);
    return 0;
}
