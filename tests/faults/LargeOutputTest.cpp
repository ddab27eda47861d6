// Scripts writing megabytes to gigabytes, end to end through vorl-host: below 64 MiB the log
// holds the whole output byte for byte; beyond, it holds the first 64 MiB and a line that counts
// the rest, as it counts everything from a NUL on, where a log line ends. Whatever the output, at
// exit 0 or 1 and with standard error flooded too, the runner keeps its peak resident memory below
// 512 MiB and runs the next tick's script.
#include "tests/common/ChildProcess.h"
#include "tests/common/LogText.h"
#include "tests/faults/LoggedOutput.h"
#include "tests/module/HostProcess.h"
#include "tests/module/Installation.h"
#include "tests/module/ProcessTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <ostream>
#include <unistd.h>

namespace
{

const size_t MiB = 1024 * 1024;
const size_t LINE = 64;
const std::string program = "install/gui/lighttpd/sbin/php";

struct OutputCase {
    const char* name;
    size_t outputLines; // of 64 bytes each, on standard output
    size_t errorMebibytes;
    int exitCode;
    bool nulFirst; // a NUL byte before the lines: the log shows none of the output
};

void PrintTo(const OutputCase& c, std::ostream* out)
{
    *out << c.name;
}

const OutputCase outputCases[] = {
    {"TenMebibytesAtExitZeroWhole", 10 * MiB / LINE, 0, 0, false},
    {"FiftyMegabytesAtExitOneWhole", 50000000 / LINE, 0, 1, false},
    {"OneLineBeyondTheCapAtExitZero", LOGGED_OUTPUT_BYTES / LINE + 1, 0, 0, false},
    {"FloodOnBothChannelsAtExitOne", 1536 * MiB / LINE, 1024, 1, false},
    {"NulThenHundredMebibytesAtExitOne", 100 * MiB / LINE, 0, 1, true},
};

// The script floods on its first run; its second run, a tick later, leaves a mark.
std::string floodingScript(const OutputCase& c)
{
    return "<?php if (file_exists('flooded')) { touch('next-run'); exit(0); }\n"
           "touch('flooded');\n"
           "$noise = str_repeat('e', 1048576);\n"
           "for ($n = 0; $n < " +
           std::to_string(c.errorMebibytes) + "; $n++) fwrite(STDERR, $noise);\n" +
           (c.nulFirst ? "echo \"\\0\";\n" : "") + numberedLinesPhp(c.outputLines) + "exit(" +
           std::to_string(c.exitCode) + ");\n";
}

// The log's distinct lines, the first run's output in it as "<OUTPUT>".
std::vector<std::string> expectedLines(const OutputCase& c, pid_t runner)
{
    const size_t written = (c.nulFirst ? 1 : 0) + c.outputLines * LINE;
    const size_t shown = c.nulFirst ? 0 : std::min(written, LOGGED_OUTPUT_BYTES);
    const std::string level = c.exitCode == 0 ? "DBG1" : "ERROR";
    std::vector<std::string> lines{
        "[Vorl Tarvish <TS> DBG1] PID:  " + std::to_string(runner) + " ",
        "[Vorl Tarvish <TS> DBG1] Opening XML file conf/vorl_tarvish_scripts.xml ",
        "[Vorl Tarvish <TS> DBG1] Loading XML file conf/vorl_tarvish_scripts.xml ",
        "[Vorl Tarvish <TS> DBG1] Adding path scripts/output.php with interval 1 ",
        "[Vorl Tarvish <TS> DBG1] Executing: " + program +
            " -c install/gui/lighttpd/etc/php-fcgi.ini -f scripts/output.php ",
    };
    if (c.exitCode == 0) {
        lines.push_back("[Vorl Tarvish <TS> DBG1] " + program +
                        " result: " + (shown > 0 ? "<OUTPUT> " : ""));
    } else {
        lines.push_back("[Vorl Tarvish <TS> ERROR] " + program + "  exited with status " +
                        std::to_string(c.exitCode) + " ");
        if (shown > 0)
            lines.push_back(
                "[Vorl Tarvish <TS> ERROR] Above cmd returned the following output: <OUTPUT> ");
    }
    if (written > shown)
        lines.push_back("[Vorl Tarvish <TS> " + level + "] Output truncated: " +
                        std::to_string(written - shown) + " bytes not logged ");
    lines.push_back("[Vorl Tarvish <TS> DBG1] " + program + " result:  ");
    lines.push_back("[Vorl Tarvish <TS> DBG1] MSHUTDOWN called. Signaling VorlTarvish child "
                    "process to terminate [PID: " +
                    std::to_string(runner) + " ] ");
    return lines;
}

class LargeOutput : public testing::TestWithParam<OutputCase>
{
};

TEST_P(LargeOutput, LogTakesAtMostTheCapAndTheRunnerGoesOn)
{
    const OutputCase& c = GetParam();
    Installation installation;
    installation.writeScripts({{"output.php", floodingScript(c), 1}});

    HostProcess host(installation.path(), Installation::hostArguments());
    pid_t runner = 0;
    ASSERT_TRUE(waitUntil([&] {
        const std::vector<pid_t> children = childrenOf(host.pid());
        runner = children.size() == 1 ? children[0] : 0;
        return runner != 0;
    })) << host.errors();
    // The second run has left its mark and its result line is written.
    const std::string logFile = installation.file("logs/vorl_tarvish.log");
    EXPECT_TRUE(waitUntil(
        [&] {
            return access(installation.file("next-run").c_str(), F_OK) == 0 &&
                   endsWith(tailOfFile(logFile, 64), " result:  \n");
        },
        100))
        << host.errors();
    const long peak = peakResidentKiB(runner);
    EXPECT_GT(peak, 0);
    EXPECT_LT(peak, RUNNER_PEAK_RESIDENT_LIMIT_KIB) << "the runner's peak resident set, in KiB";
    host.signal(SIGTERM);
    ASSERT_EQ(exitedWith(0), host.waitForExit());

    const std::string lead = c.exitCode == 0 ? " result: " : " following output: ";
    const std::string logged =
        c.nulFirst ? maskTimestamps(readFile(logFile))
                   : withOutputReplaced(
                         readFile(logFile), lead,
                         numberedLines(std::min(c.outputLines, LOGGED_OUTPUT_BYTES / LINE)));
    EXPECT_EQ(expectedLines(c, runner), distinctLines(logged)) << logged.substr(0, 2000);
}

INSTANTIATE_TEST_SUITE_P(Outputs, LargeOutput, testing::ValuesIn(outputCases),
                         [](const testing::TestParamInfo<OutputCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
