// A module record that carries FAKE_API_NO and FAKE_BUILD_ID: built for another engine, which the
// host must refuse, or for this one. With FAKE_REFUSES_EVERY_SERVER_API it exports a server-API
// check of its own that refuses every server API; with FAKE_CALLS_A_MISSING_FUNCTION it refers to
// a function that nothing defines, from a function that nothing calls. With
// FAKE_PROVIDES_A_FUNCTION it exports a function that FAKE_USES_A_PROVIDED_FUNCTION's module
// calls, without a definition of its own, for its phpinfo row. FAKE_NAME names the module
// ("Fake" when not given).
#include "engine/info.h"
#include "engine/modules.h"

#ifndef FAKE_NAME
#define FAKE_NAME "Fake"
#endif

#ifdef FAKE_PROVIDES_A_FUNCTION
extern "C" const char* vorl_fake_provided_function(void)
{
    return "reached";
}
#endif

#ifdef FAKE_USES_A_PROVIDED_FUNCTION
extern "C" const char* vorl_fake_provided_function(void);
#endif

namespace
{

#ifdef FAKE_USES_A_PROVIDED_FUNCTION
void showProvidedFunction(vorl_module_entry*)
{
    php_info_print_table_row(2, "provided function", vorl_fake_provided_function());
}
#endif

vorl_module_entry fakeRecord()
{
    vorl_module_entry record{};
    record.size = sizeof record;
    record.vorl_api = FAKE_API_NO;
    record.name = FAKE_NAME;
    record.build_id = FAKE_BUILD_ID;
#ifdef FAKE_USES_A_PROVIDED_FUNCTION
    record.info_func = showProvidedFunction;
#endif
    return record;
}

vorl_module_entry fakeModule = fakeRecord();

} // namespace

extern "C" vorl_module_entry* get_module(void)
{
    return &fakeModule;
}

#ifdef FAKE_REFUSES_EVERY_SERVER_API
extern "C" int vorl_check_supported_sapi(void)
{
    return -1;
}
#endif

#ifdef FAKE_CALLS_A_MISSING_FUNCTION
extern "C" void vorl_fake_missing_function(void);

extern "C" void vorl_fake_never_called(void)
{
    vorl_fake_missing_function();
}
#endif
