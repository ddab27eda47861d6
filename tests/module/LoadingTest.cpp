// How vorl-host loads the module: as an ordinary extension (from the command line, php.ini or -d),
// as an engine extension, or both ways at once, with php.ini as a file or in a directory, where
// PHP's sections and command line would load it; and what it refuses, with exit status 1 for a
// module or a php.ini that cannot be loaded and 2 for bad usage.
#include "tests/common/ChildProcess.h"
#include "tests/common/LogText.h"
#include "tests/module/HostProcess.h"
#include "tests/module/Installation.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>

namespace
{

// One way of loading the module; each case must end with a single runner child and a normal
// shutdown.
struct LoadCase {
    const char* name;
    std::vector<std::string> arguments; // after "-c php.ini"
    // Appended to php.ini after the verbosity line.
    const char* phpIniLine;
    // The host's exact standard error; "" for the cases that load cleanly.
    const char* errors;
};

// Google Test finds this overload by argument-dependent lookup and prints only the case name when
// a parameter appears in a failure message.
void PrintTo(const LoadCase& loadCase, std::ostream* out)
{
    *out << loadCase.name;
}

// An empty fixture, needed because TEST_P requires a fixture class.
class LoadWays : public testing::TestWithParam<LoadCase>
{
};

TEST_P(LoadWays, StartOneRunnerChild)
{
    Installation installation;
    // Rewrites the constructor's php.ini: the directory directives, the verbosity line again and
    // the case's line.
    installation.writePhpIni(std::string("vorl_tarvish.log_verbosity_level = 3\n") +
                             GetParam().phpIniLine);
    // The arguments are built without hostArguments, so cases that have no --extension load the
    // module only through php.ini.
    std::vector<std::string> arguments{"-c", "php.ini"};
    arguments.insert(arguments.end(), GetParam().arguments.begin(), GetParam().arguments.end());
    HostProcess host(installation.path(), arguments);
    // When this fails, the test ends here with the host's standard error in the message, and the
    // HostProcess destructor kills what is still running.
    ASSERT_TRUE(waitUntil([&] { return installation.logContains("result: ok"); })) << host.errors();
    // Exit 0 after SIGTERM is what shows that the host shut down through its normal path.
    host.signal(SIGTERM);
    EXPECT_EQ(exitedWith(0), host.waitForExit());
    EXPECT_EQ(GetParam().errors, host.errors());
    const std::string log = installation.log();
    // find and rfind agree when "] PID: " occurs once, and also when it is absent (both npos).
    EXPECT_EQ(log.find("] PID: "), log.rfind("] PID: ")) << "one runner child only";
    EXPECT_NE(std::string::npos, log.find("MSHUTDOWN called. Signaling"));
}

// The std::string serves the brace lists of arguments. The phpIniLine values need the macro
// itself, because only string literals concatenate, as in "extension = " VORL_MODULE_PATH "\n".
const std::string MODULE = VORL_MODULE_PATH;

// The lambda names each instance after its case, for example
// Module/LoadWays.StartOneRunnerChild/Extension. Google Test accepts only letters, digits and
// underscores in these names.
INSTANTIATE_TEST_SUITE_P(
    Module, LoadWays,
    testing::Values(
        LoadCase{"Extension", {"--extension", MODULE}, "", ""},
        LoadCase{"PhpIniExtensionLine", {}, "extension = " VORL_MODULE_PATH "\n", ""},
        LoadCase{"PhpIniExtensionLineInAnyCase", {}, "Extension = " VORL_MODULE_PATH "\n", ""},
        LoadCase{"PhpIniZendExtensionLine", {}, "zend_extension = " VORL_MODULE_PATH "\n", ""},
        LoadCase{"PhpIniInADirectory", {"-c", "."}, "extension = " VORL_MODULE_PATH "\n", ""},
        LoadCase{"EngineExtension", {"--engine-extension", MODULE}, "", ""},
        // PHP's refusal of an engine extension whose name is loaded already: it starts once.
        LoadCase{"PhpIniZendExtensionLineRepeated",
                 {},
                 "zend_extension = " VORL_MODULE_PATH "\nzend_extension = " VORL_MODULE_PATH
                 "\nzend_extension = " VORL_MODULE_PATH "\n",
                 "Cannot load Vorl Tarvish - it was already loaded\n"
                 "Cannot load Vorl Tarvish - it was already loaded\n"},
        LoadCase{"BothWays",
                 {"--extension", MODULE, "--engine-extension", MODULE},
                 "",
                 "Core warning: Quobix: Cannot load Vorl Tarvish module\n"}),
    [](const testing::TestParamInfo<LoadCase>& info) { return info.param.name; });

// In a directory that -c names, the php.ini of the server API goes before php.ini, as in PHP.
TEST(PhpIniDirectory, TheServerApisFileFirst)
{
    // The module and the log directory are only in php-apache2handler.ini, so "result: ok" can
    // appear only if that file is read. The php.ini names a module that does not exist, and the
    // empty standard error shows that no failure to load it was reported.
    Installation installation;
    installation.writePhpIni("vorl_tarvish.log_verbosity_level = 3\n"
                             "extension = " VORL_MODULE_PATH "\n");
    std::filesystem::rename(installation.file("php.ini"),
                            installation.file("php-apache2handler.ini"));
    writeFile(installation.file("php.ini"), "extension = missing.so\n");
    HostProcess host(installation.path(), {"-c", installation.path()});
    ASSERT_TRUE(waitUntil([&] { return installation.logContains("result: ok"); })) << host.errors();
    host.signal(SIGTERM);
    EXPECT_EQ(exitedWith(0), host.waitForExit());
    EXPECT_EQ("", host.errors());
}

// Which extension lines of php.ini and -d load the module, as PHP decides it: its phpinfo row
// shows that it was loaded and started.
struct InfoLoadCase {
    // Used as the instance name.
    const char* name;
    // The whole body after php.ini's directory directives; it has no verbosity line.
    const char* phpIniLines;
    std::vector<std::string> arguments; // after "-c php.ini"
    // True when the phpinfo row is expected on standard output; false when only NO_MODULE_NOTICE
    // is expected on standard error.
    bool loaded;
};

void PrintTo(const InfoLoadCase& loadCase, std::ostream* out)
{
    *out << loadCase.name;
}

class ExtensionLines : public testing::TestWithParam<InfoLoadCase>
{
};

const char NO_MODULE_NOTICE[] =
    "vorl-host: notice: no module loaded; name one with --extension, --engine-extension, "
    "-d extension=PATH or an extension line in php.ini\n";

// With --info the host ends by itself, so no signal is sent before waiting.
TEST_P(ExtensionLines, LoadTheModuleWherePhpLoadsIt)
{
    Installation installation;
    installation.writePhpIni(GetParam().phpIniLines);
    std::vector<std::string> arguments{"-c", "php.ini", "--info"};
    arguments.insert(arguments.end(), GetParam().arguments.begin(), GetParam().arguments.end());
    HostProcess host(installation.path(), arguments);
    EXPECT_EQ(exitedWith(0), host.waitForExit());
    EXPECT_EQ(GetParam().loaded ? "Vorl Tarvish => Running\n" : "", host.output());
    EXPECT_EQ(GetParam().loaded ? "" : NO_MODULE_NOTICE, host.errors());
}

// The cases check section scope. A [PATH=...] or [HOST=...] section, or a bare [host], keeps the
// lines under it from loading. A later ordinary section such as [vorl] ends that scope, and a -d
// definition is read outside a php.ini section still open at its end.
INSTANTIATE_TEST_SUITE_P(
    PhpIni, ExtensionLines,
    testing::Values(
        InfoLoadCase{"InASectionAfterAPathSection",
                     "[PATH=/srv/other]\nvorl.x = 1\n[vorl]\nextension = " VORL_MODULE_PATH "\n",
                     {},
                     true},
        InfoLoadCase{
            "InAPathSection", "[PATH=/srv/other]\nextension = " VORL_MODULE_PATH "\n", {}, false},
        InfoLoadCase{"AfterAHostSectionWithoutAKey",
                     "[host]\nzend_extension = " VORL_MODULE_PATH "\n",
                     {},
                     false},
        InfoLoadCase{"DefinitionAfterAPhpIniThatEndsInAPathSection",
                     "[PATH=/srv/other]\n",
                     {"-d", "extension=" VORL_MODULE_PATH},
                     true},
        InfoLoadCase{
            "ZendExtensionDefinition", "", {"-d", "Zend_Extension=" VORL_MODULE_PATH}, true},
        InfoLoadCase{"DefinitionInAHostSection",
                     "",
                     {"-d", "[HOST=h]\nextension=" VORL_MODULE_PATH},
                     false}),
    [](const testing::TestParamInfo<InfoLoadCase>& info) { return info.param.name; });

// A -d value in quotes, as an administrator quotes a directory on PHP's command line: the module
// logs into that directory, not to standard error.
TEST(Definitions, QuotedLogDirectory)
{
    // Passing false leaves vorl.log_dir out of php.ini, so the log that logContains finds can only
    // come from the quoted -d value.
    Installation installation;
    installation.writePhpIni("vorl_tarvish.log_verbosity_level = 3\n", false);
    HostProcess host(installation.path(),
                     Installation::hostArguments({"-d", "vorl.log_dir=\"logs\""}));
    ASSERT_TRUE(waitUntil([&] { return installation.logContains("result: ok"); })) << host.errors();
    host.signal(SIGTERM);
    EXPECT_EQ(exitedWith(0), host.waitForExit());
    EXPECT_EQ("", host.errors());
}

// One invocation that the host must refuse.
struct RefusalCase {
    const char* name;
    std::vector<std::string> arguments;
    // Compared with the text that waitForExit returns, such as "exit 2".
    const char* status;
    // A std::string, because some expected texts are built with + from NO_MODULE.
    std::string errors; // "USAGE" stands for the usage lines
};

void PrintTo(const RefusalCase& refusal, std::ostream* out)
{
    *out << refusal.name;
}

class Refusals : public testing::TestWithParam<RefusalCase>
{
};

// The usage text that follows each bad-usage message.
const std::string USAGE =
    "usage: vorl-host [-c FILE] [-d NAME=VALUE]... [--sapi NAME] [--keep-stdin]\n"
    "                 [--extension PATH]... [--engine-extension PATH]... [--workers N]\n"
    "                 [--run-for SECONDS] [--info]\n";

// Every refusal happens before the module writes anything, so the log stays empty.
TEST_P(Refusals, NameTheReason)
{
    Installation installation;
    HostProcess host(installation.path(), GetParam().arguments);
    EXPECT_EQ(GetParam().status, host.waitForExit());
    std::string expected = GetParam().errors;
    // Only the first "USAGE" is replaced; 5 is its length.
    const auto usage = expected.find("USAGE");
    if (usage != std::string::npos)
        expected.replace(usage, 5, USAGE);
    EXPECT_EQ(expected, host.errors());
    EXPECT_EQ("", installation.log());
}

// A shared object that has neither a get_module record nor engine extension records, so it is a
// loadable file that the host must refuse as a module.
const std::string NO_MODULE = FORK_FAILS_PATH;

// In the first case, a name without a slash is tried under the built-in directory as given and
// then with ".so" appended, so two attempts are listed, each with its reason.
INSTANTIATE_TEST_SUITE_P(
    Host, Refusals,
    testing::Values(
        // A name without a path is looked up in the built-in extension directory, where neither
        // php.ini nor -d sets one, or where they set an empty one.
        RefusalCase{"MissingObject",
                    {"--extension", "missing.so"},
                    "exit 1",
                    "vorl-host: cannot load module missing.so: tried "
                    "/usr/lib/php/20090626/missing.so (/usr/lib/php/20090626/missing.so: cannot "
                    "open shared object file: No such file or directory), "
                    "/usr/lib/php/20090626/missing.so.so (/usr/lib/php/20090626/missing.so.so: "
                    "cannot open shared object file: No such file or directory)\n"},
        RefusalCase{"MissingEngineExtension",
                    {"-d", "extension_dir=", "--engine-extension", "missing"},
                    "exit 1",
                    "vorl-host: cannot load engine extension missing: tried "
                    "/usr/lib/php/20090626/missing (/usr/lib/php/20090626/missing: cannot open "
                    "shared object file: No such file or directory), "
                    "/usr/lib/php/20090626/missing.so (/usr/lib/php/20090626/missing.so: cannot "
                    "open shared object file: No such file or directory)\n"},
        RefusalCase{"NoModuleRecord",
                    {"--extension", NO_MODULE},
                    "exit 1",
                    "vorl-host: cannot load module " + NO_MODULE +
                        ": it has no module record (get_module)\n"},
        RefusalCase{"OtherModuleApi",
                    {"--extension", FAKE_API_MODULE_PATH},
                    "exit 1",
                    "vorl-host: cannot load module " FAKE_API_MODULE_PATH
                    ": module API 20060613, the engine's is 20090626\n"},
        RefusalCase{"OtherBuild",
                    {"--extension", FAKE_BUILD_MODULE_PATH},
                    "exit 1",
                    "vorl-host: cannot load module " FAKE_BUILD_MODULE_PATH
                    ": build id API20090626,TS, the engine's is API20090626,NTS\n"},
        RefusalCase{"NoEngineExtensionRecords",
                    {"--engine-extension", NO_MODULE},
                    "exit 1",
                    "vorl-host: cannot load engine extension " + NO_MODULE +
                        ": it is no engine extension (extension_version_info, "
                        "vorl_extension_entry)\n"},
        RefusalCase{"MissingIniFile",
                    {"-c", "missing.ini"},
                    "exit 1",
                    "vorl-host: cannot open missing.ini: No such file or directory\n"},
        RefusalCase{"IniDirectoryWithoutPhpIni",
                    {"-c", "scripts"},
                    "exit 1",
                    "vorl-host: cannot open scripts/php.ini: No such file or directory\n"},
        RefusalCase{"IniFileThatIsNoRegularFile",
                    {"-c", "/dev/zero"},
                    "exit 1",
                    "vorl-host: cannot open /dev/zero: not a regular file\n"},
        RefusalCase{
            "UnknownOption", {"--bogus"}, "exit 2", "vorl-host: unknown option --bogus\nUSAGE"},
        RefusalCase{"BadWorkerCount",
                    {"--workers", "many"},
                    "exit 2",
                    "vorl-host: --workers needs a number from 0 to 1024, not \"many\"\nUSAGE"},
        RefusalCase{"BadRunTime",
                    {"--run-for", "0"},
                    "exit 2",
                    "vorl-host: --run-for needs a positive number of seconds, not \"0\"\nUSAGE"},
        RefusalCase{"EmptyDefinitionName",
                    {"-d", "=3"},
                    "exit 2",
                    "vorl-host: -d needs NAME=VALUE, not \"=3\"\nUSAGE"},
        RefusalCase{"StrayArgument",
                    {"php.ini"},
                    "exit 2",
                    "vorl-host: unexpected argument \"php.ini\"\nUSAGE"}),
    [](const testing::TestParamInfo<RefusalCase>& info) { return info.param.name; });

// A run that loads nothing still serves and shuts down, with one notice (the server API under
// which nothing could run anyway adds none).
TEST(NoModule, RunGetsOneNotice)
{
    // The installation only gives the directory: there is no -c, so its php.ini is not read.
    // --run-for 1 lets the host end by itself after one second.
    Installation installation;
    HostProcess host(installation.path(), {"--sapi", "cli", "--run-for", "1"});
    EXPECT_EQ(exitedWith(0), host.waitForExit());
    // The same text as NO_MODULE_NOTICE, expected exactly once.
    EXPECT_EQ("vorl-host: notice: no module loaded; name one with --extension, "
              "--engine-extension, -d extension=PATH or an extension line in php.ini\n",
              host.errors());
    EXPECT_EQ("", host.output());
}

} // namespace
