// The verbosity directive as an administrator sets it: the product's extra ini file wins over
// php.ini, values outside 0 to 5 count as 0, and without vorl.log_dir the lines go to the
// host's standard error.
#include "tests/common/ChildProcess.h"
#include "tests/common/LogText.h"
#include "tests/module/HostProcess.h"
#include "tests/module/Installation.h"
#include "tests/module/ProcessTree.h"

#include <gtest/gtest.h>

#include <csignal>

namespace
{

// The PHP binary as the runner names it in its Executing and exit lines, relative to the
// installation.
const std::string PHP = "install/gui/lighttpd/sbin/php";

// The test keeps a line only when its level is at most the verbosity that takes effect.
struct LevelledLine {
    int level; // the verbosity from which on the line is written
    std::string text;
};

// The lines of a run, each once, in the order of their first appearance, with the verbosity
// from which on each is written. The scripts list names a script that does not exist, without
// an interval, and fails.php, which fails at every second tick.
std::vector<LevelledLine> linesOfARun(const std::string& missingScript, pid_t runner)
{
    // The runner child's pid appears twice: in the PID line and in the shutdown line.
    const std::string pid = std::to_string(runner);
    // Of these thirteen lines, three are at level 5 and three at level 0. At verbosity 3 the three
    // DBG3 lines drop out and ten remain; at verbosity 0 only the two ERROR lines and the lone
    // space remain.
    return {
        {3, "[Vorl Tarvish <TS> DBG1] PID:  " + pid + " "},
        {3, "[Vorl Tarvish <TS> DBG1] Opening XML file conf/vorl_tarvish_scripts.xml "},
        {3, "[Vorl Tarvish <TS> DBG1] Loading XML file conf/vorl_tarvish_scripts.xml "},
        {1, "[Vorl Tarvish <TS> WARNING] Path " + missingScript + " does not exist "},
        {3, "[Vorl Tarvish <TS> DBG1] Adding path scripts/fails.php with interval 2 "},
        {5, "[Vorl Tarvish <TS> DBG3] VScriptRunner::request() "},
        {5, "[Vorl Tarvish <TS> DBG3] script.getInterval(): 2 "},
        {5, "[Vorl Tarvish <TS> DBG3] Running script scripts/fails.php "},
        {3, "[Vorl Tarvish <TS> DBG1] Executing: " + PHP +
                " -c install/gui/lighttpd/etc/php-fcgi.ini -f scripts/fails.php "},
        {0, "[Vorl Tarvish <TS> ERROR] " + PHP + "  exited with status 3 "},
        {0, "[Vorl Tarvish <TS> ERROR] Above cmd returned the following output: failing"},
        {0, " "},
        {3, "[Vorl Tarvish <TS> DBG1] MSHUTDOWN called. Signaling VorlTarvish child process to "
            "terminate [PID: " +
                pid + " ] "},
    };
}

// The raw setting strings as written into each ini file; an empty extraIni means no extra ini is
// written at all.
struct VerbosityCase {
    const char* name;
    const char* phpIni;
    const char* extraIni;
    int verbosity; // the one that takes effect
};

// Printing only the name keeps failure messages readable, since gtest would otherwise dump the raw
// bytes.
void PrintTo(const VerbosityCase& verbosity, std::ostream* out)
{
    *out << verbosity.name;
}

class Verbosity : public testing::TestWithParam<VerbosityCase>
{
};

TEST_P(Verbosity, DecidesWhichLinesAreWritten)
{
    Installation installation;
    installation.writePhpIni(std::string("vorl_tarvish.log_verbosity_level = ") +
                             GetParam().phpIni + "\n");
    // With no extra ini, php.ini alone decides the verbosity.
    if (*GetParam().extraIni)
        installation.writeExtraIni(std::string("vorl_tarvish.log_verbosity_level = ") +
                                   GetParam().extraIni + "\n");
    // The missing script is named by its full path inside the installation, so the expected
    // warning is built from the same string.
    const std::string missingScript = installation.file("scripts/missing.php");
    writeFile(installation.file("conf/vorl_tarvish_scripts.xml"),
              "<scripts>\n  <Script path=\"" + missingScript +
                  "\"/>\n  <Script path=\"scripts/fails.php\" interval=\"2\"/>\n</scripts>\n");
    HostProcess host(installation.path(), Installation::hostArguments());
    // Waiting for the failing script's output means the lines before it in linesOfARun have all
    // had their chance to be written.
    ASSERT_TRUE(waitUntil([&] { return installation.logContains("output: failing"); }));
    const std::vector<pid_t> runner = childrenOf(host.pid());
    // The host must have exactly one child, the runner, whose pid the expected lines need.
    ASSERT_EQ(1u, runner.size());
    // Shutdown after SIGINT writes the final shutdown line, so the log is only compared once the
    // host has exited.
    host.signal(SIGINT);
    EXPECT_EQ(exitedWith(0), host.waitForExit());

    std::vector<std::string> expected;
    for (const LevelledLine& line : linesOfARun(missingScript, runner[0]))
        if (line.level <= GetParam().verbosity)
            expected.push_back(line.text);
    // distinctLines drops repeated ticks, so the number of runs before the signal does not change
    // the comparison.
    EXPECT_EQ(expected, distinctLines(installation.log()));
}

// For example, NineCountsAsZero writes "9" and expects verbosity 0, which keeps only the three
// level-0 lines.
INSTANTIATE_TEST_SUITE_P(Settings, Verbosity,
                         testing::Values(VerbosityCase{"PhpIniAlone", "3", "", 3},
                                         VerbosityCase{"PhpIniMostVerbose", "5", "", 5},
                                         VerbosityCase{"ExtraIniRaises", "0", "3", 3},
                                         VerbosityCase{"ExtraIniLowers", "3", "0", 0},
                                         VerbosityCase{"NineCountsAsZero", "9", "", 0},
                                         VerbosityCase{"MinusOneCountsAsZero", "-1", "", 0},
                                         VerbosityCase{"ExtraIniNineCountsAsZero", "3", "9", 0}),
                         [](const testing::TestParamInfo<VerbosityCase>& info) {
                             // The case name becomes the test's name suffix.
                             return info.param.name;
                         });

// On standard error the lines carry no "Vorl Tarvish" prefix, unlike those in the log file.
TEST(LogDirectory, SetNowhereSendsTheLinesToStandardError)
{
    Installation installation;
    installation.writePhpIni("vorl_tarvish.log_verbosity_level = 3\n", false);
    // Only the first standard script, ok.php at interval 1, is listed.
    installation.writeScripts({standardScripts()[0]});
    HostProcess host(installation.path(), Installation::hostArguments());
    ASSERT_TRUE(waitUntil([&] { return host.errors().find("result: ok") != std::string::npos; }));
    host.signal(SIGTERM);
    EXPECT_EQ(exitedWith(0), host.waitForExit());

    // Timestamps are masked first, so the runner pid is read from, and compared against, text in
    // the same form as the expected lines.
    const std::string errors = maskTimestamps(host.errors());
    const pid_t runner = runnerPid(errors);
    ASSERT_GT(runner, 0) << errors;
    const std::vector<std::string> expected{
        "[<TS> DBG1] PID:  " + std::to_string(runner) + " ",
        "[<TS> DBG1] Opening XML file conf/vorl_tarvish_scripts.xml ",
        "[<TS> DBG1] Loading XML file conf/vorl_tarvish_scripts.xml ",
        "[<TS> DBG1] Adding path scripts/ok.php with interval 1 ",
        "[<TS> DBG1] Executing: " + PHP +
            " -c install/gui/lighttpd/etc/php-fcgi.ini -f scripts/ok.php ",
        "[<TS> DBG1] " + PHP + " result: ok",
        " ",
        "[<TS> DBG1] MSHUTDOWN called. Signaling VorlTarvish child process to terminate [PID: " +
            std::to_string(runner) + " ] ",
    };
    EXPECT_EQ(expected, distinctLines(errors));
    // Nothing at all may reach the log file.
    EXPECT_EQ("", installation.log());
}

} // namespace
