// The exported signal handler, called as a host that installed it would: it names the signal on
// the module's stream at DBG3 and ends the process with SIGKILL.
#include "VDebug/debug.h"
#include "module/lifecycle.h"
#include "tests/common/ChildProcess.h"
#include "tests/common/LogText.h"
#include "tests/common/TempDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace
{

struct SignalCase {
    int signal_number;
    int level;
    std::string lines;
};

void PrintTo(const SignalCase& signalCase, std::ostream* out)
{
    *out << "signal " << signalCase.signal_number << " at level " << signalCase.level;
}

class SigHandler : public testing::TestWithParam<SignalCase>
{
};

TEST_P(SigHandler, LogsTheSignalAndEndsTheProcess)
{
    TempDir dir;
    const int errors = open(dir.file("stderr").c_str(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(errors, 0);
    const SignalCase signalCase = GetParam();
    // Until start-up registers its own stream, the module writes to the standard-error stream.
    const std::string end = runInChild(
        [&signalCase] {
            VDebug::setDebugLevel(VDebug::STDERR, signalCase.level);
            sigHandler(signalCase.signal_number);
        },
        errors);
    close(errors);
    EXPECT_EQ(killedBy(SIGKILL), end);
    EXPECT_EQ(signalCase.lines, readLog(dir.file("stderr")));
}

const std::string EXITING = "[<TS> DBG3] Vorl Tarvish exiting... \n";

INSTANTIATE_TEST_SUITE_P(
    Signals, SigHandler,
    testing::Values(
        SignalCase{SIGUSR1, VDebug::DBG3, "[<TS> DBG3] Vorl Tarvish got SIGUSR1 \n" + EXITING},
        SignalCase{SIGTERM, VDebug::DBG3, "[<TS> DBG3] Vorl Tarvish got SIGTERM \n" + EXITING},
        SignalCase{SIGHUP, VDebug::DBG3, "[<TS> DBG3] Vorl Tarvish got SIGHUP \n" + EXITING},
        SignalCase{SIGUSR2, VDebug::DBG3,
                   "[<TS> DBG3] Vorl Tarvish got unknown signal 12 \n" + EXITING},
        SignalCase{SIGUSR2, VDebug::DBG2, ""}));

} // namespace
