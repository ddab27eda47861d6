// The log directory missing or read-only, end to end through vorl-host: the module's lines go to
// standard error, on the unnamed stream, and nothing crashes.
#include "tests/common/ChildProcess.h"
#include "tests/common/LogText.h"
#include "tests/faults/Unprivileged.h"
#include "tests/module/HostProcess.h"
#include "tests/module/Installation.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <sys/stat.h>

namespace
{

class LogDirectoryFaults : public ::testing::Test
{
protected:
    // The runner's lines of a script run reach standard error; the host ends normally and no
    // log file exists.
    void expectLinesOnStandardError()
    {
        HostProcess host(installation.path(), Installation::hostArguments());
        const std::string pid = "] PID:  ";
        const std::string result = "[<TS> DBG1] install/gui/lighttpd/sbin/php result: ok\n \n";
        EXPECT_TRUE(waitUntil([&] {
            const std::string errors = maskTimestamps(host.errors());
            return errors.find(pid) != std::string::npos &&
                   errors.find(result) != std::string::npos;
        })) << host.errors();
        host.signal(SIGTERM);
        EXPECT_EQ(exitedWith(0), host.waitForExit());
        EXPECT_FALSE(std::filesystem::exists(installation.file("logs/vorl_tarvish.log")));
    }

    Installation installation;
};

TEST_F(LogDirectoryFaults, MissingDirectory)
{
    std::filesystem::remove(installation.file("logs"));
    expectLinesOnStandardError();
}

TEST_F(LogDirectoryFaults, ReadOnlyDirectory)
{
    chmod(installation.file("logs").c_str(), 0555);
    const Unprivileged unprivileged(installation.path());
    if (!unprivileged.possible())
        GTEST_SKIP() << Unprivileged::impossible;
    expectLinesOnStandardError();
}

} // namespace
