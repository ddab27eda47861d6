// An administrator's php.ini: Debian's own php.ini of the PHP 8.2 command line, with the module's
// lines appended (and a PATH section that must not move the module's log), read by vorl-host
// with -c as a file and through its directory. The host must read it to the end without a
// warning and run the module.
#include "tests/common/ChildProcess.h"
#include "tests/common/LogText.h"
#include "tests/module/HostProcess.h"
#include "tests/module/Installation.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>

namespace
{

const char DISTRIBUTION_PHP_INI[] = "/etc/php/8.2/cli/php.ini";

const char MODULE_LINES[] = "\n; The product's module\n"
                            "extension = " VORL_MODULE_PATH "\n"
                            "vorl.conf_dir = conf\n"
                            "vorl.ini_file = vorl.ini\n"
                            "vorl.install_dir = install\n"
                            "vorl.log_dir = logs\n"
                            "vorl_tarvish.log_verbosity_level = 3\n"
                            "[PATH=/srv/other]\n"
                            "vorl.log_dir = /nonexistent/other/logs\n";

class DistributionPhpIni : public testing::TestWithParam<const char*>
{
};

TEST_P(DistributionPhpIni, ReadToTheEndAndTheModuleRuns)
{
    const std::string distribution = readFile(DISTRIBUTION_PHP_INI);
    ASSERT_NE("", distribution) << DISTRIBUTION_PHP_INI << " is part of php8.2-cli";
    Installation installation;
    std::filesystem::create_directory(installation.file("etc"));
    writeFile(installation.file("etc/php.ini"), distribution + MODULE_LINES);
    HostProcess host(installation.path(), {"-c", GetParam()});
    ASSERT_TRUE(waitUntil([&] { return installation.logContains("result: ok"); })) << host.errors();
    host.signal(SIGTERM);
    EXPECT_EQ(exitedWith(0), host.waitForExit());
    EXPECT_EQ("", host.errors());
}

INSTANTIATE_TEST_SUITE_P(HostOptions, DistributionPhpIni, testing::Values("etc/php.ini", "etc"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param) == "etc" ? "Directory" : "File";
                         });

} // namespace
