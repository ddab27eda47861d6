// A module start-up whose fork fails (a preloaded library has the kernel refuse every fork with
// EAGAIN): the failure is logged, the module still reports itself running, and its shutdown
// knows it has no child.
#include "tests/common/ChildProcess.h"
#include "tests/module/HostProcess.h"
#include "tests/module/Installation.h"

#include <gtest/gtest.h>

namespace
{

TEST(ForkFailure, IsLoggedAndShutdownHasNoChildToKill)
{
    Installation installation;
    HostProcess host(installation.path(), Installation::hostArguments({"--info"}),
                     preloading(FORK_FAILS_PATH));
    EXPECT_EQ(exitedWith(0), host.waitForExit());
    EXPECT_EQ("Vorl Tarvish => Running\n", host.output());
    EXPECT_EQ("", host.errors());
    EXPECT_EQ("[Vorl Tarvish <TS> ERROR] fork() failed!: Resource temporarily unavailable \n"
              "[Vorl Tarvish <TS> DBG1] MSHUTDOWN called. This process is not the creator of the "
              "VorlTarvish -1 \n",
              installation.log());
}

} // namespace
