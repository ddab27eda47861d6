// A module built for another engine: its record carries FAKE_API_NO and FAKE_BUILD_ID, which
// the host must refuse.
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
