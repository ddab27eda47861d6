// The runner child restores SIGTERM's default action after the fork: a host process that was
// started with SIGTERM ignored (as a service manager may start it) still has a runner child that
// SIGTERM ends.
#include "tests/common/ChildProcess.h"
#include "tests/module/HostProcess.h"
#include "tests/module/Installation.h"
#include "tests/module/ProcessTree.h"

#include <gtest/gtest.h>

#include <csignal>

namespace
{

TEST(RunnerChild, SigtermEndsItWhenTheHostIgnoresSigterm)
{
    Installation installation;
    HostProcess host(installation.path(), Installation::hostArguments(), {}, {SIGTERM});
    pid_t runner = 0;
    ASSERT_TRUE(waitUntil([&] {
        runner = runnerPid(installation.log());
        return runner > 0;
    })) << host.errors();
    ASSERT_TRUE(ignoresSignal(host.pid(), SIGTERM));
    ASSERT_TRUE(isAlive(runner));

    kill(runner, SIGTERM);
    // Its parent, the host, reaps it only at its shutdown: until then an ended child is a zombie.
    EXPECT_TRUE(waitUntil([&] { return !isAlive(runner); }, 10))
        << "the runner child survived SIGTERM";

    host.signal(SIGINT);
    EXPECT_EQ(exitedWith(0), host.waitForExit());
    EXPECT_TRUE(isGone(runner));
}

} // namespace
