// Signals that a host process was started with: a service manager, nohup or a wrapper may start
// it with signals ignored or blocked. The runner child restores SIGTERM's default action after
// the fork, so that SIGTERM still ends it, and SIGCHLD's with an empty signal mask, so that it
// learns of every script's end; a script starts with an empty signal mask and no signal ignored,
// whatever the host and the runner child inherited.
#include "tests/common/ChildProcess.h"
#include "tests/module/HostProcess.h"
#include "tests/module/Installation.h"
#include "tests/module/ProcessTree.h"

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

struct SigchldCase {
    const char* name;
    std::vector<int> ignored;
    std::vector<int> blocked;
};

void PrintTo(const SigchldCase& c, std::ostream* out)
{
    *out << c.name;
}

class SigchldOfTheHost : public testing::TestWithParam<SigchldCase>
{
};

// Without SIGCHLD, QProcess would learn of a script's end only at its finish time-out: every
// tick would take two minutes, each script left a zombie until then.
TEST_P(SigchldOfTheHost, RunnerChildSeesEveryScriptEnd)
{
    Installation installation;
    installation.writeScripts({{"ok.php", "<?php echo \"ok\\n\";\n", 1}});
    HostProcess host(installation.path(), Installation::hostArguments(), {}, GetParam().ignored,
                     GetParam().blocked);
    const std::string result =
        "[Vorl Tarvish <TS> DBG1] install/gui/lighttpd/sbin/php result: ok\n";
    EXPECT_TRUE(waitUntil([&] { return occurrences(installation.log(), result) >= 3; }, 30))
        << installation.log() << host.errors();
    const pid_t runner = runnerPid(installation.log());
    ASSERT_GT(runner, 0);
    EXPECT_TRUE(waitUntil([&] {
        const std::vector<pid_t> scripts = childrenOf(runner);
        return std::all_of(scripts.begin(), scripts.end(), isAlive);
    })) << "a script of the runner child stays a zombie";

    host.signal(SIGTERM);
    EXPECT_EQ(exitedWith(0), host.waitForExit());
    EXPECT_TRUE(nothingLeftWithin());
}

INSTANTIATE_TEST_SUITE_P(Host, SigchldOfTheHost,
                         testing::Values(SigchldCase{"Blocked", {}, {SIGCHLD}},
                                         SigchldCase{"Ignored", {SIGCHLD}, {}}),
                         [](const testing::TestParamInfo<SigchldCase>& info) {
                             return std::string(info.param.name);
                         });

// A host started as nohup starts it (SIGHUP ignored), with further signals ignored, a real-time
// one among them, and others blocked. PHP installs handlers of its own for SIGHUP, SIGTERM and a
// few more, and keeps an inherited "ignore" of them quietly, so that its status in /proc does
// not show it: a script that sends itself SIGHUP or SIGTERM shows by its end what it started
// with. Of the signals that PHP leaves alone, the script reports its mask and ignored set; PHP's
// command line ignores SIGPIPE itself, nothing else may be ignored.
TEST(Script, StartsWithDefaultSignalsWhateverTheHostInherited)
{
    Installation installation;
    const std::string sendsItself = "foreach (file('/proc/self/status') as $line)\n"
                                    "    if (preg_match('/^Sig(Blk|Ign):/', $line)) echo $line;\n"
                                    "posix_kill(getmypid(), ";
    installation.writeScripts(
        {{"hangup.php", "<?php " + sendsItself + "SIGHUP);\nsleep(10);\necho 'survived';\n", 1},
         {"terminate.php", "<?php " + sendsItself + "SIGTERM);\nsleep(10);\necho 'survived';\n",
          1}});
    HostProcess host(installation.path(), Installation::hostArguments(), {},
                     {SIGHUP, SIGINT, SIGQUIT, SIGXFSZ, SIGRTMAX}, {SIGTERM, SIGUSR1});
    const std::string php = "[Vorl Tarvish <TS> ERROR] install/gui/lighttpd/sbin/php ";
    const std::string defaults = "[Vorl Tarvish <TS> ERROR] Above cmd returned the following "
                                 "output: SigBlk:\t0000000000000000\n"
                                 "SigIgn:\t0000000000001000\n \n";
    const std::string hangup = php + "terminated by signal 1 \n" + defaults;
    const std::string terminate = php + "terminated by signal 15 \n" + defaults;
    EXPECT_TRUE(waitUntil([&] {
        return installation.logContains(hangup) && installation.logContains(terminate);
    })) << installation.log()
        << host.errors();
    const pid_t runner = runnerPid(installation.log());
    ASSERT_TRUE(ignoresSignal(runner, SIGHUP) && ignoresSignal(runner, SIGRTMAX))
        << "the runner child has the ignored signals that the host inherited";

    host.signal(SIGINT);
    EXPECT_EQ(exitedWith(0), host.waitForExit());
}

} // namespace
