// The verbosity directive as an administrator sets it: the product's extra ini file wins over
// php.ini, values outside 0 to 5 count as 0, and without vorl.log_dir the lines go to the
// host's standard error.
#include "tests/common/ChildProcess.h"
#include "tests/common/LogText.h"
#include "tests/module/HostProcess.h"
#include "tests/module/Installation.h"

#include <gtest/gtest.h>

#include <csignal>

namespace
{

const std::string PHP = "install/gui/lighttpd/sbin/php";

// What fails.php leaves at ERROR level, the only lines written at verbosity 0.
const std::vector<std::string> ERROR_LINES_ONLY{
    "[Vorl Tarvish <TS> ERROR] " + PHP + "  exited with status 3 ",
    "[Vorl Tarvish <TS> ERROR] Above cmd returned the following output: failing",
    " ",
};

struct VerbosityCase {
    const char* name;
    const char* phpIni;
    const char* extraIni;
    bool debugLines; // DBG1 lines written, as at verbosity 3
};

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
    if (*GetParam().extraIni)
        installation.writeExtraIni(std::string("vorl_tarvish.log_verbosity_level = ") +
                                   GetParam().extraIni + "\n");
    installation.writeScripts({standardScripts()[1]});
    HostProcess host(installation.path(), Installation::hostArguments());
    ASSERT_TRUE(waitUntil([&] { return installation.logContains("output: failing"); }));
    host.signal(SIGINT);
    EXPECT_EQ(exitedWith(0), host.waitForExit());

    const std::vector<std::string> lines = distinctLines(installation.log());
    if (GetParam().debugLines) {
        EXPECT_NE(lines, ERROR_LINES_ONLY);
        EXPECT_TRUE(installation.logContains("MSHUTDOWN called. Signaling"));
    } else {
        EXPECT_EQ(lines, ERROR_LINES_ONLY);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Settings, Verbosity,
    testing::Values(VerbosityCase{"PhpIniAlone", "3", "", true},
                    VerbosityCase{"ExtraIniRaises", "0", "3", true},
                    VerbosityCase{"ExtraIniLowers", "3", "0", false},
                    VerbosityCase{"NineCountsAsZero", "9", "", false},
                    VerbosityCase{"MinusOneCountsAsZero", "-1", "", false},
                    VerbosityCase{"ExtraIniNineCountsAsZero", "3", "9", false}),
    [](const testing::TestParamInfo<VerbosityCase>& info) { return info.param.name; });

TEST(LogDirectory, SetNowhereSendsTheLinesToStandardError)
{
    Installation installation;
    installation.writePhpIni("vorl_tarvish.log_verbosity_level = 3\n", false);
    installation.writeScripts({standardScripts()[0]});
    HostProcess host(installation.path(), Installation::hostArguments());
    ASSERT_TRUE(waitUntil([&] { return host.errors().find("result: ok") != std::string::npos; }));
    host.signal(SIGTERM);
    EXPECT_EQ(exitedWith(0), host.waitForExit());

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
    EXPECT_EQ("", installation.log());
}

} // namespace
