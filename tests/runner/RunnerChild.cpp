#include "tests/runner/RunnerChild.h"

#include "runner/VScriptRunner.h"
#include "tests/common/Polling.h"

#include <cerrno>
#include <csignal>
#include <stdexcept>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

RunnerChild::RunnerChild(VScriptRunner& runner, void (*prepare)(VScriptRunner&))
{
    prctl(PR_SET_CHILD_SUBREAPER, 1);
    child = fork();
    if (child < 0)
        throw std::runtime_error("fork failed");
    if (child == 0) {
        setpgid(0, 0);
        if (prepare)
            prepare(runner);
        runner.run();
        _exit(0);
    }
    // Set here too, so that the group exists before the parent signals it.
    setpgid(child, child);
}

RunnerChild::~RunnerChild()
{
    kill();
}

int RunnerChild::waitForExit(int seconds)
{
    int status = 0;
    const bool exited =
        waitUntil([&] { return waitpid(child, &status, WNOHANG) == child; }, seconds);
    kill();
    return exited ? status : -1;
}

bool RunnerChild::kill()
{
    ::kill(-child, SIGKILL);
    // Every process of the group is our child by now: the runner child itself, and the scripts
    // that it left behind, which this process adopts as their subreaper.
    while (waitpid(-child, nullptr, 0) > 0 || errno == EINTR) {
    }
    return ::kill(-child, 0) == -1 && errno == ESRCH;
}
