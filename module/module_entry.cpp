// The module record, laid out as the engine of module API 20090626 (non-thread-safe) reads it.
#include "module/module_entry.h"

#include "module/lifecycle.h"

static_assert(sizeof(vorl_module_entry) == 168, "the engine's module record is 168 bytes");

extern "C" {

const char VERSION_TAG[] = "VERSION=NO_TAG";

const vorl_function_entry yeft_functions[] = {
    {nullptr, nullptr, nullptr, 0, 0},
};

vorl_module_entry VorlTarvish_module_entry = {
    sizeof(vorl_module_entry),
    VORL_MODULE_API_NO,
    0,       // debug build
    0,       // thread-safe build
    nullptr, // directives: registered by the start-up hook
    nullptr, // dependencies
    VORL_TARVISH_MODULE_NAME,
    yeft_functions,
    vm_startup_VorlTarvishEx,
    vm_shutdown_VorlTarvishEx,
    nullptr, // request start-up
    vm_deactivate_VorlTarvishEx,
    vm_info_VorlTarvishEx,
    nullptr, // version
    0,       // globals size
    nullptr, // globals
    nullptr, // globals constructor
    nullptr, // globals destructor
    nullptr, // post-deactivation
    0,       // started (the engine's)
    0,       // type (the engine's)
    nullptr, // library handle (the engine's)
    0,       // module number (the engine's)
    VORL_MODULE_BUILD_ID,
};

vorl_module_entry* get_module(void)
{
    return &VorlTarvish_module_entry;
}

} // extern "C"
