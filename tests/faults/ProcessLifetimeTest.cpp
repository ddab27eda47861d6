// Nothing of the module outlives vorl-host, end to end: whether the host is killed outright (its
// module shutdown never runs) or shuts down in order on any of its stop signals, the runner
// child and the script it was running end with it.
#include "tests/common/ChildProcess.h"
#include "tests/common/LogText.h"
#include "tests/module/HostProcess.h"
#include "tests/module/Installation.h"
#include "tests/module/ProcessTree.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// vorl-host running a script that records its pid and then sleeps far beyond the test.
class ProcessLifetime : public testing::Test
{
protected:
    void SetUp() override
    {
        installation.writeScripts({{"long.php",
                                    "<?php file_put_contents('script.pid', getmypid());\n"
                                    "sleep(600);\n",
                                    1}});
        host = std::make_unique<HostProcess>(installation.path(), Installation::hostArguments());
        ASSERT_TRUE(waitUntil([&] {
            runner = runnerPid(installation.log());
            script = atoi(readFile(installation.file("script.pid")).c_str());
            return runner > 0 && script > 0;
        })) << installation.log()
            << host->errors();
        ASSERT_TRUE(isAlive(runner));
        ASSERT_TRUE(isAlive(script));
    }

    Installation installation;
    std::unique_ptr<HostProcess> host;
    pid_t runner = 0;
    pid_t script = 0;
};

TEST_F(ProcessLifetime, HostKilledTakesRunnerChildAndScriptWithIt)
{
    host->signal(SIGKILL);
    EXPECT_EQ(killedBy(SIGKILL), host->waitForExit());
    EXPECT_TRUE(nothingLeftWithin());
    EXPECT_FALSE(installation.logContains("MSHUTDOWN"));
}

// Every stop signal of vorl-host shuts its modules down in order.
class OrderlyShutdown : public ProcessLifetime, public testing::WithParamInterface<int>
{
};

TEST_P(OrderlyShutdown, LeavesNoScriptBehind)
{
    host->signal(GetParam());
    EXPECT_EQ(exitedWith(0), host->waitForExit());
    EXPECT_TRUE(nothingLeftWithin());
    EXPECT_TRUE(installation.logContains(
        "MSHUTDOWN called. Signaling VorlTarvish child process to terminate [PID: " +
        std::to_string(runner) + " ] \n"));
}

INSTANTIATE_TEST_SUITE_P(StopSignals, OrderlyShutdown,
                         testing::Values(SIGTERM, SIGINT, SIGHUP, SIGQUIT),
                         [](const testing::TestParamInfo<int>& info) {
                             return std::string(sigabbrev_np(info.param));
                         });

// A reader of the host's standard error that goes away (a pager quit, a pipe to head) makes
// the module's lines there fail to write; the host still shuts down in order.
TEST(BrokenStandardError, HostStillShutsDownInOrder)
{
    Installation installation;
    installation.writePhpIni("vorl_tarvish.log_verbosity_level = 3\n", false);
    const std::string errorsPath = installation.file("stderr");
    ASSERT_EQ(0, mkfifo(errorsPath.c_str(), 0600));
    const int reader = open(errorsPath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    HostProcess host(installation.path(), Installation::hostArguments());
    std::string errors;
    const bool runnerStarted = waitUntil([&] {
        char buffer[4096];
        const ssize_t got = read(reader, buffer, sizeof buffer);
        if (got > 0)
            errors.append(buffer, size_t(got));
        return runnerPid(errors) > 0;
    });
    close(reader);
    ASSERT_TRUE(runnerStarted) << errors;
    const pid_t runner = runnerPid(errors);

    host.signal(SIGTERM);
    EXPECT_EQ(exitedWith(0), host.waitForExit());
    // Killed and reaped by the module's shutdown before the host exited: the parent-death signal
    // alone would end it only afterwards and leave it a zombie of this test process.
    EXPECT_TRUE(isGone(runner)) << "the runner child outlived the host";
}

} // namespace
