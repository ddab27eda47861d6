// Directories and script paths whose names are not ASCII, end to end: their bytes reach the
// system unchanged and the log shows them as they are, under a UTF-8 locale and under the C
// locale alike. A product directory whose bytes are not valid UTF-8 still serves for the scripts
// list; the product's PHP in it cannot be started through the process class, and every tick
// says so.
#include "tests/common/ChildProcess.h"
#include "tests/module/HostProcess.h"
#include "tests/module/Installation.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <ostream>

namespace
{

struct NamesCase {
    const char* name;
    const char* locale;
    std::string confDir;
    std::string installDir;
    std::string script;
    // The lines of a run of the script, "$I" standing for the installation directory.
    std::vector<std::string> run;
};

void PrintTo(const NamesCase& c, std::ostream* out)
{
    *out << c.name;
}

const std::vector<std::string> UTF8_RUN{
    "[Vorl Tarvish <TS> DBG1] $I/gui/lighttpd/sbin/php result: ok", " "};
const std::vector<std::string> LATIN1_RUN{
    "[Vorl Tarvish <TS> ERROR] Unable to start $I/gui/lighttpd/sbin/php : Path not valid in the "
    "locale's encoding (UTF-8) "};

const NamesCase namesCases[] = {
    {"Utf8UnderUtf8Locale", "C.UTF-8", "c\xc3\xb6nf", "inst\xc3\xa4ll",
     "gr\xc3\xbc\xc3\x9f\x65.php", UTF8_RUN},
    {"Utf8UnderCLocale", "C", "c\xc3\xb6nf", "inst\xc3\xa4ll", "gr\xc3\xbc\xc3\x9f\x65.php",
     UTF8_RUN},
    {"Latin1Directories", "C.UTF-8", "c\xf6nf", "inst\xe4ll", "ok.php", LATIN1_RUN},
};

std::string replaced(std::string text, const std::string& token, const std::string& value)
{
    for (auto at = text.find(token); at != std::string::npos; at = text.find(token, at))
        text.replace(at, token.size(), value);
    return text;
}

class NonAsciiNames : public testing::TestWithParam<NamesCase>
{
};

TEST_P(NonAsciiNames, ReachTheSystemAndTheLogUnchanged)
{
    const NamesCase& c = GetParam();
    Installation installation;
    installation.writeScripts({{c.script, "<?php\necho \"ok\\n\";\n", 1}});
    std::filesystem::rename(installation.file("conf"), installation.file(c.confDir));
    std::filesystem::rename(installation.file("install"), installation.file(c.installDir));
    // The later line of a directive wins.
    installation.writePhpIni("vorl_tarvish.log_verbosity_level = 3\n"
                             "vorl.conf_dir = " +
                             c.confDir + "\nvorl.install_dir = " + c.installDir + "\n");
    std::vector<std::string> run;
    for (const std::string& line : c.run)
        run.push_back(replaced(line, "$I", c.installDir));

    HostProcess host(installation.path(), Installation::hostArguments(),
                     {std::string("LANG=") + c.locale, std::string("LC_ALL=") + c.locale});
    EXPECT_TRUE(waitUntil([&] { return installation.logContains(run.front() + "\n"); }))
        << installation.log() << host.errors();
    host.signal(SIGTERM);
    EXPECT_EQ(exitedWith(0), host.waitForExit());

    const std::string runner = std::to_string(runnerPid(installation.log()));
    const std::string list = c.confDir + "/vorl_tarvish_scripts.xml ";
    const std::string php = c.installDir + "/gui/lighttpd/";
    std::vector<std::string> expected{
        "[Vorl Tarvish <TS> DBG1] PID:  " + runner + " ",
        "[Vorl Tarvish <TS> DBG1] Opening XML file " + list,
        "[Vorl Tarvish <TS> DBG1] Loading XML file " + list,
        "[Vorl Tarvish <TS> DBG1] Adding path scripts/" + c.script + " with interval 1 ",
        "[Vorl Tarvish <TS> DBG1] Executing: " + php + "sbin/php -c " + php +
            "etc/php-fcgi.ini -f scripts/" + c.script + " ",
    };
    expected.insert(expected.end(), run.begin(), run.end());
    expected.push_back("[Vorl Tarvish <TS> DBG1] MSHUTDOWN called. Signaling VorlTarvish child "
                       "process to terminate [PID: " +
                       runner + " ] ");
    EXPECT_EQ(distinctLines(installation.log()), expected);
}

INSTANTIATE_TEST_SUITE_P(Names, NonAsciiNames, testing::ValuesIn(namesCases),
                         [](const testing::TestParamInfo<NamesCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
