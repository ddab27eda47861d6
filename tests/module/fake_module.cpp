// A module record that carries FAKE_API_NO and FAKE_BUILD_ID: built for another engine, which the
// host must refuse, or for this one. With FAKE_REFUSES_EVERY_SERVER_API it exports a server-API
// check of its own that refuses every server API; with FAKE_CALLS_A_MISSING_FUNCTION it refers to
// a function that nothing defines, from a function that nothing calls.
#include "engine/modules.h"

namespace
{

vorl_module_entry fakeRecord()
{
    vorl_module_entry record{};
    record.size = sizeof record;
    record.vorl_api = FAKE_API_NO;
    record.name = "Fake";
    record.build_id = FAKE_BUILD_ID;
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
