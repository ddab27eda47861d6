// Workers that vorl-host forks after module start-up inherit the module: their shutdown only
// says that they are not the creator, and the runner child lives on until the master's
// shutdown kills it. A worker that does not end when asked does not hold the master's shutdown
// for good. Nothing outlives a master that is killed outright.
#include "tests/common/ChildProcess.h"
#include "tests/module/HostProcess.h"
#include "tests/module/Installation.h"
#include "tests/module/ProcessTree.h"
#include "vorl-host/host_serving.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>

namespace
{

size_t occurrences(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// A host with two workers, its runner child and both workers started.
class Workers : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(waitUntil([&] {
            runner = runnerPid(installation.log());
            workers = childrenOf(host.pid());
            workers.erase(std::remove(workers.begin(), workers.end(), runner), workers.end());
            return runner > 0 && workers.size() == 2;
        })) << installation.log();
    }

    // A worker's shutdown line, and the master's, which kills the runner child.
    std::string notCreatorLine() const
    {
        return "[Vorl Tarvish <TS> DBG1] MSHUTDOWN called. This process is not the creator of "
               "the VorlTarvish " +
               std::to_string(runner) + " \n";
    }
    std::string runnerKilledLine() const
    {
        return "[Vorl Tarvish <TS> DBG1] MSHUTDOWN called. Signaling VorlTarvish child process to "
               "terminate [PID: " +
               std::to_string(runner) + " ] \n";
    }

    Installation installation;
    HostProcess host{installation.path(), Installation::hostArguments({"--workers", "2"})};
    pid_t runner = 0;
    std::vector<pid_t> workers;
};

TEST_F(Workers, ShutDownWithoutTouchingTheRunnerChild)
{
    const std::string notCreator = notCreatorLine();
    kill(workers[0], SIGTERM);
    ASSERT_TRUE(waitUntil([&] { return installation.logContains(notCreator); }));
    // The runner child survives the worker's shutdown and goes on running scripts.
    const size_t runsBefore = occurrences(installation.log(), "result: ok");
    ASSERT_TRUE(
        waitUntil([&] { return occurrences(installation.log(), "result: ok") > runsBefore + 1; }));
    EXPECT_TRUE(isAlive(runner));

    host.signal(SIGTERM);
    EXPECT_EQ(exitedWith(0), host.waitForExit());
    EXPECT_TRUE(isGone(runner));
    EXPECT_TRUE(nothingLeftWithin());
    const std::string log = installation.log();
    EXPECT_EQ(2u, occurrences(log, notCreator));
    const std::string killed = runnerKilledLine();
    ASSERT_EQ(1u, occurrences(log, killed));
    // The master's shutdown comes last, after both workers have ended.
    EXPECT_EQ(log.size() - killed.size(), log.rfind(killed));
    EXPECT_EQ("", host.errors());
}

// A worker that does not end when asked (stopped here) holds the master's shutdown for the grace
// time only: then it is killed, and the master shuts its modules down as ever.
TEST_F(Workers, AStoppedWorkerHoldsTheMastersShutdownForTheGraceTimeOnly)
{
    kill(workers[0], SIGSTOP);
    ASSERT_TRUE(waitUntil([&] { return isStopped(workers[0]); }));
    host.signal(SIGTERM);
    EXPECT_EQ(exitedWith(0), host.waitForExit(WORKERS_GRACE_SECONDS + 15));
    EXPECT_TRUE(nothingLeftWithin())
        << "workers " << workers[0] << " and " << workers[1] << ", runner child " << runner;
    const std::string log = installation.log();
    EXPECT_EQ(1u, occurrences(log, notCreatorLine())) << log;
    EXPECT_EQ(1u, occurrences(log, runnerKilledLine())) << log;
}

TEST_F(Workers, EndWithAMasterKilledOutright)
{
    host.signal(SIGKILL);
    EXPECT_EQ(killedBy(SIGKILL), host.waitForExit());
    EXPECT_TRUE(nothingLeftWithin())
        << "workers " << workers[0] << " and " << workers[1] << ", runner child " << runner;
}

} // namespace
