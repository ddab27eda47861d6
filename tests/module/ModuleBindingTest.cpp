// How vorl-host binds the symbols of the modules that it opens, as PHP does on glibc
// (vorl-host/host_open_flags.h): a module's own definitions come first for its own references,
// a module's definitions serve the modules opened after it, and a symbol is bound when it is
// first used.
#include "tests/common/ChildProcess.h"
#include "tests/common/TempDir.h"
#include "tests/module/HostProcess.h"
#include "tests/module/RecordedOpenings.h"

#include <gtest/gtest.h>

namespace
{

// Two modules that export a helper of the same name, loaded one after the other either way: each
// one's call reaches its own, not the one that the first module offered to those after it.
TEST(ModuleBinding, EachModuleReachesItsOwnHelper)
{
    if (VORL_SANITIZED_BUILD)
        GTEST_SKIP() << "this build is under AddressSanitizer, which refuses RTLD_DEEPBIND: its "
                        "host binds a module's references to the first definition in the process";
    TempDir dir;
    placeRecordingModules(dir.path(), {"a.so", "b.so", "c.so", "d.so"});
    HostProcess host(dir.path(),
                     {"--sapi", "cli", "--info", "--extension", dir.file("a.so"), "--extension",
                      dir.file("b.so"), "--engine-extension", dir.file("c.so"),
                      "--engine-extension", dir.file("d.so")},
                     {recordingInto(dir.file("opened"))});
    EXPECT_EQ(exitedWith(0), host.waitForExit());
    EXPECT_EQ("", host.errors());
    const std::vector<Opening> openings = recordedOpenings(dir.file("opened"));
    ASSERT_EQ(4u, openings.size());
    for (const Opening& opening : openings)
        EXPECT_EQ(opening.opened, opening.helperReached);
}

// A module that calls a function that only a module opened before it defines reaches it.
TEST(ModuleBinding, AModuleReachesWhatAnEarlierOneDefines)
{
    TempDir dir;
    HostProcess host(dir.path(), {"--sapi", "cli", "--info", "--extension", PROVIDING_MODULE_PATH,
                                  "--extension", USING_MODULE_PATH});
    EXPECT_EQ(exitedWith(0), host.waitForExit());
    EXPECT_EQ("", host.errors());
    EXPECT_EQ("provided function => reached\n", host.output());
}

// A module that refers to a function that nothing defines loads, as long as nothing calls it.
TEST(ModuleBinding, AFunctionThatNothingCallsNeedsNoDefinition)
{
    TempDir dir;
    HostProcess host(dir.path(), {"--sapi", "cli", "--info", "--extension", LAZY_MODULE_PATH});
    EXPECT_EQ(exitedWith(0), host.waitForExit());
    EXPECT_EQ("", host.errors());
}

} // namespace
