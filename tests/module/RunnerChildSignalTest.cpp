// Signals that a host process was started with: a service manager, nohup or a wrapper may start
// it with signals ignored or blocked. The runner child restores SIGTERM's default action after
// the fork, so that SIGTERM still ends it; a script starts with an empty signal mask and no
// signal ignored, whatever the host and the runner child inherited.
#include "tests/common/ChildProcess.h"
#include "tests/module/HostProcess.h"
#include "tests/module/Installation.h"
#include "tests/module/ProcessTree.h"

#include <gtest/gtest.h>

#include <csignal>

namespace
{

TEST(RunnerChild, SigtermEndsItWhenTheHostIgnoresSigterm)
{
    Installation installation;
    HostProcess host(installation.path(), Installation::hostArguments(), {}, {SIGTERM});
    pid_t runner = 0;
    ASSERT_TRUE(waitUntil([&] {
        runner = runnerPid(installation.log());
        return runner > 0;
    })) << host.errors();
    ASSERT_TRUE(ignoresSignal(host.pid(), SIGTERM));
    ASSERT_TRUE(isAlive(runner));

    kill(runner, SIGTERM);
    // Its parent, the host, reaps it only at its shutdown: until then an ended child is a zombie.
    EXPECT_TRUE(waitUntil([&] { return !isAlive(runner); }, 10))
        << "the runner child survived SIGTERM";

    host.signal(SIGINT);
    EXPECT_EQ(exitedWith(0), host.waitForExit());
    EXPECT_TRUE(isGone(runner));
}

// The script reports its own signal mask and ignored signals. PHP's command line ignores
// SIGPIPE itself; nothing else may be left.
TEST(Script, StartsWithDefaultSignalsWhateverTheHostInherited)
{
    Installation installation;
    installation.writeScripts({{"signals.php",
                                "<?php foreach (file('/proc/self/status') as $line)\n"
                                "    if (preg_match('/^Sig(Blk|Ign):/', $line)) echo $line;\n",
                                1}});
    HostProcess host(installation.path(), Installation::hostArguments(), {},
                     {SIGINT, SIGQUIT, SIGXFSZ}, {SIGTERM, SIGUSR1});
    const std::string result = "[Vorl Tarvish <TS> DBG1] install/gui/lighttpd/sbin/php result: ";
    ASSERT_TRUE(waitUntil([&] { return installation.logContains(result); }))
        << installation.log() << host.errors();
    const pid_t runner = runnerPid(installation.log());
    ASSERT_TRUE(blocksSignal(runner, SIGUSR1) && ignoresSignal(runner, SIGXFSZ))
        << "the runner child has what the host inherited";

    EXPECT_TRUE(installation.logContains(result + "SigBlk:\t0000000000000000\n"
                                                  "SigIgn:\t0000000000001000\n \n"))
        << installation.log();
    host.signal(SIGINT);
    EXPECT_EQ(exitedWith(0), host.waitForExit());
}

} // namespace
