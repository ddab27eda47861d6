// A script that never ends, end to end through vorl-host: after the runner's finish time-out of
// two minutes it is logged and killed, and no process of it is left afterwards. This is the
// suite's one real run into that time-out.
#include "tests/common/ChildProcess.h"
#include "tests/common/LogText.h"
#include "tests/module/HostProcess.h"
#include "tests/module/Installation.h"
#include "tests/module/ProcessTree.h"

#include <gtest/gtest.h>

#include <csignal>
#include <ctime>
#include <regex>
#include <unistd.h>

namespace
{

// The time of the time-out's line, from its header's local time stamp, in seconds since the
// epoch; 0 when there is no such line.
time_t timeOfTheTimeOutLine(const std::string& log)
{
    static const std::regex line(
        R"(\[Vorl Tarvish (\d\d\.\d\d\.\d{4} \d\d:\d\d:\d\d) ERROR\] \S+ exited abnormally:)");
    std::smatch match;
    if (!std::regex_search(log, match, line))
        return 0;
    tm local{};
    local.tm_isdst = -1;
    strptime(match[1].str().c_str(), "%d.%m.%Y %H:%M:%S", &local);
    return mktime(&local);
}

TEST(RunawayScript, LoggedKilledAndGone)
{
    Installation installation;
    installation.writePhpIni("vorl_tarvish.log_verbosity_level = 0\n");
    // It runs away on its first run only, so that the later ticks do not start it again: it
    // waits on its standard input, which the runner never writes to nor closes.
    installation.writeScripts({{"runaway.php",
                                "<?php if (file_exists('started')) exit(0);\n"
                                "file_put_contents('started', time());\n"
                                "echo 'runaway started';\n"
                                "fgets(STDIN);\n",
                                1}});

    HostProcess host(installation.path(), Installation::hostArguments());
    pid_t script = 0;
    ASSERT_TRUE(waitUntil([&] {
        const std::vector<pid_t> runner = childrenOf(host.pid());
        const std::vector<pid_t> scripts =
            runner.size() == 1 ? childrenOf(runner[0]) : std::vector<pid_t>{};
        script = scripts.size() == 1 ? scripts[0] : 0;
        return script != 0 && access(installation.file("started").c_str(), F_OK) == 0;
    })) << host.errors();

    const std::string lines = "[Vorl Tarvish <TS> ERROR] install/gui/lighttpd/sbin/php exited "
                              "abnormally: Process operation timed out \n"
                              "[Vorl Tarvish <TS> ERROR] Above cmd returned the following "
                              "output: runaway started \n";
    EXPECT_TRUE(waitUntil([&] { return installation.log() == lines; }, 150)) << installation.log();
    // The finish time-out is two minutes: both times are whole seconds, so at least 119 of them
    // lie between the script's start and the time-out's line.
    const time_t started = std::stol(readFile(installation.file("started")));
    const time_t timedOut =
        timeOfTheTimeOutLine(readFile(installation.file("logs/vorl_tarvish.log")));
    EXPECT_GE(timedOut - started, 119) << "the script was killed too early";
    // Killed and reaped by the runner: not even a zombie is left of it.
    EXPECT_TRUE(waitUntil([&] { return isGone(script); }, 35));
    EXPECT_EQ("still running", host.waitForExit(0));
    host.signal(SIGTERM);
    EXPECT_EQ(exitedWith(0), host.waitForExit());
    // This test process adopts orphans: none is left of the host's tree.
    EXPECT_TRUE(childrenOf(getpid()).empty());
    EXPECT_EQ(lines, installation.log());
}

} // namespace
