// The engine-extension records and their two hooks.
#include "module/engine_extension.h"

#include "engine/errors.h"
#include "module/module_entry.h"

namespace
{

int extension_startup(vorl_extension*)
{
    if (vorl_startup_module(&VorlTarvish_module_entry) == -1)
        vorl_error(E_CORE_WARNING, "Quobix: Cannot load %s module", VORL_TARVISH_MODULE_NAME);
    return 0;
}

// Every engine-extension API number is accepted.
int extension_api_no_check(int)
{
    return 0;
}

} // namespace

extern "C" {

vorl_extension_version_info extension_version_info = {VORL_EXTENSION_API_NO,
                                                      VORL_EXTENSION_BUILD_ID};

vorl_extension vorl_extension_entry = {
    VORL_TARVISH_MODULE_NAME,
    "1.0.0",
    "Vorl Technologies",
    "https://www.vorl.example/",
    "Copyright (c) Vorl Technologies",
    extension_startup,
    nullptr, // shutdown
    nullptr, // activate
    nullptr, // deactivate
    nullptr, // message handler
    nullptr, // op-array handler
    nullptr, // statement handler
    nullptr, // function-call begin
    nullptr, // function-call end
    nullptr, // op-array constructor
    nullptr, // op-array destructor
    extension_api_no_check,
    nullptr, // build-id check
    {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
    nullptr, // library handle (the engine's)
    -1,      // resource number (the engine's)
};

} // extern "C"
