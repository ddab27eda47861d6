// A module built for another engine: its record carries FAKE_API_NO and FAKE_BUILD_ID, which
// the host must refuse.
#include "engine/modules.h"

namespace
{

vorl_module_entry fakeModule = {
    sizeof(vorl_module_entry),
    FAKE_API_NO,
    0,
    0,
    nullptr,
    nullptr,
    "Fake",
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    0,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    0,
    0,
    nullptr,
    0,
    FAKE_BUILD_ID,
};

} // namespace

extern "C" vorl_module_entry* get_module(void)
{
    return &fakeModule;
}
