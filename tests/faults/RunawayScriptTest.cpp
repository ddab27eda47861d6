// A script that never ends and prints steadily, end to end through vorl-host: after the runner's
// finish time-out of two minutes it is logged with the first 64 MiB of its output and a count of
// the rest, and killed; no process of it is left afterwards, and the runner's peak resident set
// stayed below its bound all along. This is the suite's one real run into that time-out.
#include "tests/common/ChildProcess.h"
#include "tests/common/LogText.h"
#include "tests/faults/LoggedOutput.h"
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
// epoch; 0 when the log does not begin with that line.
time_t timeOfTheTimeOutLine(const std::string& log)
{
    static const std::regex line(
        R"(\[Vorl Tarvish (\d\d\.\d\d\.\d{4} \d\d:\d\d:\d\d) ERROR\] \S+ exited abnormally:)");
    std::smatch match;
    const std::string first = log.substr(0, log.find('\n'));
    if (!std::regex_search(first, match, line))
        return 0;
    tm local{};
    local.tm_isdst = -1;
    strptime(match[1].str().c_str(), "%d.%m.%Y %H:%M:%S", &local);
    return mktime(&local);
}

// What the log keeps of the script's output: its first 64 MiB.
std::string loggedOutput()
{
    std::string output = "runaway started\n";
    while (output.size() < LOGGED_OUTPUT_BYTES)
        output += "runaway\n";
    output.resize(LOGGED_OUTPUT_BYTES);
    return output;
}

TEST(RunawayScript, LoggedKilledAndGone)
{
    Installation installation;
    installation.writePhpIni("vorl_tarvish.log_verbosity_level = 0\n");
    // It runs away on its first run only, so that the later ticks do not start it again: it
    // prints a mebibyte every tenth of a second, far past what the log keeps, until it is killed.
    installation.writeScripts({{"runaway.php",
                                "<?php if (file_exists('started')) exit(0);\n"
                                "file_put_contents('started', time());\n"
                                "echo \"runaway started\\n\";\n"
                                "$mebibyte = str_repeat(\"runaway\\n\", 131072);\n"
                                "for (;;) { echo $mebibyte; usleep(100000); }\n",
                                1}});
    const std::string logFile = installation.file("logs/vorl_tarvish.log");

    HostProcess host(installation.path(), Installation::hostArguments());
    pid_t runner = 0;
    pid_t script = 0;
    ASSERT_TRUE(waitUntil([&] {
        const std::vector<pid_t> runners = childrenOf(host.pid());
        runner = runners.size() == 1 ? runners[0] : 0;
        const std::vector<pid_t> scripts = runner ? childrenOf(runner) : std::vector<pid_t>{};
        script = scripts.size() == 1 ? scripts[0] : 0;
        return script != 0 && access(installation.file("started").c_str(), F_OK) == 0;
    })) << host.errors();

    EXPECT_TRUE(
        waitUntil([&] { return endsWith(tailOfFile(logFile, 64), " bytes not logged \n"); }, 150))
        << tailOfFile(logFile, 2000);
    const std::string atTimeOut = readFile(logFile);
    const std::string logged = withOutputReplaced(atTimeOut, " following output: ", loggedOutput());
    static const std::regex lines(
        R"(\[Vorl Tarvish <TS> ERROR\] install/gui/lighttpd/sbin/php exited abnormally: )"
        R"(Process operation timed out \n)"
        R"(\[Vorl Tarvish <TS> ERROR\] Above cmd returned the following output: <OUTPUT> \n)"
        R"(\[Vorl Tarvish <TS> ERROR\] Output truncated: [1-9]\d* bytes not logged \n)");
    EXPECT_TRUE(std::regex_match(logged, lines)) << logged;
    const long peak = peakResidentKiB(runner);
    EXPECT_GT(peak, 0);
    EXPECT_LT(peak, RUNNER_PEAK_RESIDENT_LIMIT_KIB) << "the runner's peak resident set, in KiB";
    // The finish time-out is two minutes: both times are whole seconds, so at least 119 of them
    // lie between the script's start and the time-out's line.
    const time_t started = std::stol(readFile(installation.file("started")));
    EXPECT_GE(timeOfTheTimeOutLine(atTimeOut) - started, 119) << "the script was killed too early";
    // Killed and reaped by the runner: not even a zombie is left of it.
    EXPECT_TRUE(waitUntil([&] { return isGone(script); }, 35));
    EXPECT_EQ("still running", host.waitForExit(0));
    host.signal(SIGTERM);
    EXPECT_EQ(exitedWith(0), host.waitForExit());
    // This test process adopts orphans: none is left of the host's tree. A script that a tick
    // was starting when the runner was killed ends through its parent-death signal, after it
    // has come to this process.
    EXPECT_TRUE(nothingLeftWithin());
    EXPECT_TRUE(readFile(logFile) == atTimeOut) << "lines were logged after the time-out";
}

} // namespace
