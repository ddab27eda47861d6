// The module in vorl-host under the server APIs: it runs its scripts under the Apache handlers
// and under FastCGI, stays idle under the command line and under cgi-fcgi without a listening
// socket on standard input, and shows its phpinfo row only where it runs.
#include "tests/common/ChildProcess.h"
#include "tests/module/HostProcess.h"
#include "tests/module/Installation.h"
#include "tests/module/ProcessTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <regex>

namespace
{

const std::string PHP = "install/gui/lighttpd/sbin/php";

// The scripts named by the log's "Executing:" lines, in order.
std::vector<std::string> executedScripts(const std::string& log)
{
    static const std::regex executing(R"(Executing: \S+ -c \S+ -f scripts/(\S+) )");
    std::vector<std::string> scripts;
    for (std::sregex_iterator match(log.begin(), log.end(), executing), end; match != end; ++match)
        scripts.push_back((*match)[1]);
    return scripts;
}

// A server-API name as part of a test name.
std::string identifier(std::string sapi)
{
    sapi.erase(std::remove(sapi.begin(), sapi.end(), '-'), sapi.end());
    return sapi;
}

class SupportedServerApi : public testing::TestWithParam<const char*>
{
};

TEST_P(SupportedServerApi, RunnerChildRunsScriptsAtTheirTicksAndIsReapedAtShutdown)
{
    Installation installation;
    HostProcess host(installation.path(), Installation::hostArguments({"--sapi", GetParam()}));
    // fails.php runs at every second tick: the fourth tick has run once it has run twice.
    ASSERT_TRUE(waitUntil([&] {
        const std::string log = installation.log();
        const auto first = log.find("output: failing");
        return first != std::string::npos &&
               log.find("output: failing", first + 1) != std::string::npos;
    })) << installation.log()
        << host.errors();
    const pid_t runner = runnerPid(installation.log());
    ASSERT_GT(runner, 0);
    EXPECT_EQ(std::vector<pid_t>{runner}, childrenOf(host.pid()));

    host.signal(SIGTERM);
    EXPECT_EQ(exitedWith(0), host.waitForExit());
    EXPECT_TRUE(isGone(runner));
    EXPECT_TRUE(nothingLeftWithin());

    const std::string log = installation.log();
    const std::string pid = std::to_string(runner);
    EXPECT_EQ(distinctLines(log),
              (std::vector<std::string>{
                  "[Vorl Tarvish <TS> DBG1] PID:  " + pid + " ",
                  "[Vorl Tarvish <TS> DBG1] Opening XML file conf/vorl_tarvish_scripts.xml ",
                  "[Vorl Tarvish <TS> DBG1] Loading XML file conf/vorl_tarvish_scripts.xml ",
                  "[Vorl Tarvish <TS> DBG1] Adding path scripts/ok.php with interval 1 ",
                  "[Vorl Tarvish <TS> DBG1] Adding path scripts/fails.php with interval 2 ",
                  "[Vorl Tarvish <TS> DBG1] Executing: " + PHP +
                      " -c install/gui/lighttpd/etc/php-fcgi.ini -f scripts/ok.php ",
                  "[Vorl Tarvish <TS> DBG1] " + PHP + " result: ok",
                  " ",
                  "[Vorl Tarvish <TS> DBG1] Executing: " + PHP +
                      " -c install/gui/lighttpd/etc/php-fcgi.ini -f scripts/fails.php ",
                  "[Vorl Tarvish <TS> ERROR] " + PHP + "  exited with status 3 ",
                  "[Vorl Tarvish <TS> ERROR] Above cmd returned the following output: failing",
                  "[Vorl Tarvish <TS> DBG1] MSHUTDOWN called. Signaling VorlTarvish child "
                  "process to terminate [PID: " +
                      pid + " ] ",
              }));
    // Tick by tick: ok.php at every tick, fails.php after it at every second one.
    const std::vector<std::string> pattern{"ok.php", "ok.php", "fails.php"};
    const std::vector<std::string> executed = executedScripts(log);
    ASSERT_GE(executed.size(), 6u);
    for (size_t run = 0; run < executed.size(); ++run)
        EXPECT_EQ(pattern[run % 3], executed[run]) << "run " << run;
    EXPECT_EQ("", host.errors());
}

INSTANTIATE_TEST_SUITE_P(ModuleRuns, SupportedServerApi,
                         testing::Values("apache", "apache2handler", "apache2filter", "cgi-fcgi"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             return identifier(info.param);
                         });

// vorl-host's one notice for a server API under which the module stays idle.
std::string idleNotice(const std::string& reason)
{
    return "vorl-host: notice: the modules stay idle under " + reason +
           "; they run under apache, apache2filter and apache2handler, and under cgi-fcgi with a "
           "listening socket on standard input\n";
}

struct IdleCase {
    const char* name;
    std::vector<std::string> arguments; // the whole command line but --run-for
    std::string notice;
};

void PrintTo(const IdleCase& idle, std::ostream* out)
{
    *out << idle.name;
}

class UnsupportedServerApi : public testing::TestWithParam<IdleCase>
{
};

TEST_P(UnsupportedServerApi, LeavesTheModuleIdle)
{
    Installation installation;
    std::vector<std::string> arguments = GetParam().arguments;
    arguments.insert(arguments.end(), {"--run-for", "3"});
    HostProcess host(installation.path(), arguments);
    // The notice comes right before module start-up; a runner child would appear at once after
    // it. The window ends well before the host's exit, where a sanitizer build may briefly have
    // a helper process of its own.
    ASSERT_TRUE(waitUntil([&] { return host.errors() == GetParam().notice; })) << host.errors();
    EXPECT_TRUE(
        holdsFor([&] { return childrenOf(host.pid()).empty(); }, std::chrono::milliseconds(1000)))
        << "a runner child appeared";
    EXPECT_EQ(exitedWith(0), host.waitForExit());
    EXPECT_FALSE(std::filesystem::exists(installation.file("logs/vorl_tarvish.log")));
    EXPECT_EQ("", host.output());
    EXPECT_EQ(GetParam().notice, host.errors());
}

// The host's standard input is /dev/null: under cgi-fcgi the module needs a listening socket
// there, which --keep-stdin keeps the host from putting in its place. Loaded as an engine extension
// only, the module is asked all the same.
INSTANTIATE_TEST_SUITE_P(
    ModuleIdle, UnsupportedServerApi,
    testing::Values(IdleCase{"CommandLine", Installation::hostArguments({"--sapi", "cli"}),
                             idleNotice("the server API \"cli\"")},
                    IdleCase{"FastCgiWithoutListeningSocket",
                             Installation::hostArguments({"--sapi", "cgi-fcgi", "--keep-stdin"}),
                             idleNotice("the server API \"cgi-fcgi\" without a listening socket "
                                        "on standard input")},
                    IdleCase{
                        "CommandLineWithAnEngineExtensionOnly",
                        {"-c", "php.ini", "--engine-extension", VORL_MODULE_PATH, "--sapi", "cli"},
                        idleNotice("the server API \"cli\"")}),
    [](const testing::TestParamInfo<IdleCase>& info) { return info.param.name; });

// Each module's own check answers for it, and the notice comes when one refuses: another module,
// loaded after this one, whose check refuses every server API is asked too.
TEST(ServerApiCheck, EachModuleAnswersForItself)
{
    Installation installation;
    HostProcess host(installation.path(), {"-c", "php.ini", "--extension", VORL_MODULE_PATH,
                                           "--extension", REFUSING_MODULE_PATH, "--info"});
    EXPECT_EQ(exitedWith(0), host.waitForExit());
    EXPECT_EQ("Vorl Tarvish => Running\n", host.output());
    EXPECT_EQ(idleNotice("the server API \"apache2handler\""), host.errors());
}

struct InfoCase {
    const char* sapi;
    const char* rows;
    std::string errors;
};

void PrintTo(const InfoCase& info, std::ostream* out)
{
    *out << info.sapi;
}

class PhpInfo : public testing::TestWithParam<InfoCase>
{
};

TEST_P(PhpInfo, ShowsTheRowWhereTheModuleRuns)
{
    Installation installation;
    HostProcess host(installation.path(),
                     Installation::hostArguments({"--sapi", GetParam().sapi, "--info"}));
    EXPECT_EQ(exitedWith(0), host.waitForExit());
    EXPECT_EQ(GetParam().rows, host.output());
    EXPECT_EQ(GetParam().errors, host.errors());
}

INSTANTIATE_TEST_SUITE_P(
    ServerApis, PhpInfo,
    testing::Values(InfoCase{"apache2handler", "Vorl Tarvish => Running\n", ""},
                    InfoCase{"cgi-fcgi", "Vorl Tarvish => Running\n", ""},
                    InfoCase{"cli", "", idleNotice("the server API \"cli\"")},
                    InfoCase{"CGI-FCGI", "", idleNotice("the server API \"CGI-FCGI\"")}),
    [](const testing::TestParamInfo<InfoCase>& info) { return identifier(info.param.sapi); });

} // namespace
