// Nothing of the module outlives vorl-host, end to end: whether the host is killed outright (its
// module shutdown never runs) or shuts down in order on any of its stop signals, the runner
// child and the script it was running end with it; so does a script's process that the runner
// child had only just forked, at whatever moment of its start.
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
#include <ostream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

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

// How a run ends while the runner child's QProcess has forked a script's process but not yet
// finished starting it: the preloaded fork holds the runner there for seconds, the child waiting
// for it all along.
struct StartWindowCase {
    const char* name;
    std::vector<std::string> furtherArguments;
    // Ends the run, given the host and the runner child; nullptr when the run ends by itself.
    void (*end)(HostProcess& host, pid_t runner);
    std::string hostEnd;
};

void PrintTo(const StartWindowCase& c, std::ostream* out)
{
    *out << c.name;
}

const StartWindowCase startWindowCases[] = {
    {"HostKilled", {}, [](HostProcess& host, pid_t) { host.signal(SIGKILL); }, killedBy(SIGKILL)},
    {"HostTerminated", {}, [](HostProcess& host, pid_t) { host.signal(SIGTERM); }, exitedWith(0)},
    // The first script is forked about a second after start-up and held for ten.
    {"RunForEnds", {"--run-for", "3"}, nullptr, exitedWith(0)},
    {"RunnerKilledAlone",
     {},
     [](HostProcess& host, pid_t runner) {
         kill(runner, SIGKILL);
         waitUntil([runner] { return !isAlive(runner); });
         host.signal(SIGTERM);
     },
     exitedWith(0)},
};

class EndDuringScriptStart : public testing::TestWithParam<StartWindowCase>
{
};

TEST_P(EndDuringScriptStart, LeavesNothingBehind)
{
    const StartWindowCase& c = GetParam();
    Installation installation;
    installation.writeScripts({{"started.php", "<?php touch('script.started');\n", 1}});
    HostProcess host(installation.path(), Installation::hostArguments(c.furtherArguments),
                     preloading(FORK_HOLDS_PARENT_PATH));
    if (c.end) {
        pid_t runner = 0;
        ASSERT_TRUE(waitUntil([&] {
            runner = runnerPid(installation.log());
            return runner > 0 && !childrenOf(runner).empty();
        })) << installation.log()
            << host.errors();
        c.end(host, runner);
    }
    EXPECT_EQ(c.hostEnd, host.waitForExit());
    ASSERT_TRUE(installation.logContains("] Executing: ") &&
                access(installation.file("script.started").c_str(), F_OK) != 0)
        << "the run did not end while a script was being started\n"
        << installation.log();
    EXPECT_TRUE(nothingLeftWithin());
}

INSTANTIATE_TEST_SUITE_P(ProcessLifetime, EndDuringScriptStart, testing::ValuesIn(startWindowCases),
                         [](const testing::TestParamInfo<StartWindowCase>& info) {
                             return std::string(info.param.name);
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
