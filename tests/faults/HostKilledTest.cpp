// vorl-host killed with SIGKILL, end to end: its module shutdown never runs, so the runner child
// is orphaned. The nearest subreaper adopts it (on a server, init), and it goes on ticking and
// running its scripts until someone kills it.
#include "tests/common/ChildProcess.h"
#include "tests/common/LogText.h"
#include "tests/module/HostProcess.h"
#include "tests/module/Installation.h"
#include "tests/module/ProcessTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

size_t ticksIn(const Installation& installation)
{
    return splitLines(readFile(installation.file("ticks"))).size();
}

bool isChildOf(pid_t parent, pid_t child)
{
    const std::vector<pid_t> children = childrenOf(parent);
    return std::find(children.begin(), children.end(), child) != children.end();
}

TEST(HostKilled, RunnerChildIsOrphanedAndKeepsTicking)
{
    Installation installation;
    installation.writeScripts(
        {{"tick.php", "<?php file_put_contents('ticks', \"tick\\n\", FILE_APPEND);\n", 1}});
    HostProcess host(installation.path(), Installation::hostArguments());
    pid_t runner = 0;
    ASSERT_TRUE(waitUntil([&] {
        runner = runnerPid(installation.log());
        return runner > 0 && ticksIn(installation) >= 1;
    })) << installation.log();
    EXPECT_TRUE(isChildOf(host.pid(), runner));

    host.signal(SIGKILL);
    EXPECT_EQ(killedBy(SIGKILL), host.waitForExit());

    // This test process is a subreaper and so adopts the orphan.
    EXPECT_TRUE(waitUntil([&] { return isChildOf(getpid(), runner); }));
    EXPECT_TRUE(isAlive(runner));
    const size_t ticksAtKill = ticksIn(installation);
    EXPECT_TRUE(waitUntil([&] { return ticksIn(installation) >= ticksAtKill + 2; }))
        << "the orphaned runner child goes on running its scripts";
    EXPECT_FALSE(installation.logContains("MSHUTDOWN"));

    kill(runner, SIGKILL);
    waitpid(runner, nullptr, 0);
    EXPECT_TRUE(isGone(runner));
}

} // namespace
