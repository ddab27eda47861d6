// The configuration layer reading an extra ini file through the engine's ini parser. The input
// is the file's content; the entries taken are looked up and pushed into a registered directive.
#include "engine/configuration.h"
#include "engine/directives.h"
#include "engine/errors.h"
#include "host/config.h"
#include "tests/common/LogText.h"
#include "tests/common/TempDir.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{

long verbosity;
char defaultVerbosity[] = "0";

vorl_ini_entry directives[] = {
    {0, VORL_INI_SYSTEM, "vorl_tarvish.log_verbosity_level",
     sizeof "vorl_tarvish.log_verbosity_level", OnUpdateLong, nullptr, &verbosity, nullptr,
     defaultVerbosity, 1, nullptr, 0, 0, 0, nullptr},
    {},
};

// php.ini names dir/fuzz.ini as the extra ini file; the directive is registered once.
struct Setup {
    Setup()
    {
        vorl_set_error_hook([](int, const char*) {});
        vorl_configuration_set("vorl.conf_dir", dir.path().c_str());
        vorl_configuration_set("vorl.ini_file", "fuzz.ini");
        vorl_register_ini_entries(directives, 1);
        directive = vorl_find_ini_entry(directives[0].name);
    }

    TempDir dir;
    vorl_ini_entry* directive;
};

int checkEntry(void* stored, int, va_list, vorl_hash_key* key)
{
    const auto* value = static_cast<vorl_value*>(stored);
    const auto length = static_cast<size_t>(value->value.str.len);
    if (key->key_length < 6 || key->key[key->key_length - 1] != '\0' ||
        value->value.str.val[length] != '\0')
        abort();
    vorl_value found;
    if (vorl_config_get_entry(key->key, key->key_length, &found) != 0 ||
        found.value.str.val != value->value.str.val)
        abort();
    return VORL_HASH_APPLY_KEEP;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Setup setup;
    writeFile(setup.dir.file("fuzz.ini"), std::string(reinterpret_cast<const char*>(data), size));
    if (vorl_config_hash_init() == 0) {
        vorl_config_register_entries();
        // A pushed value ends where its length says (it may hold NUL bytes before that).
        if (setup.directive->value[setup.directive->value_length] != '\0')
            abort();
        vorl_hash_apply_with_arguments(vorl_config_hash_get(), checkEntry, 0);
    }
    // The layer hands a pushed value to the directive for good; take it back for the next run.
    if (setup.directive->value != defaultVerbosity) {
        free(setup.directive->value);
        setup.directive->value = defaultVerbosity;
        setup.directive->value_length = 1;
    }
    vorl_config_hash_shutdown();
    return 0;
}
