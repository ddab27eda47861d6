// Forked children for tests of crashes, signal handlers and whole processes.
#include "tests/common/ChildProcess.h"

#include <stdexcept>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

pid_t startChild(const std::function<void()>& body, int stderrFd)
{
    const pid_t child = fork();
    if (child < 0)
        throw std::runtime_error("fork failed");
    if (child > 0)
        return child;

    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    if (stderrFd >= 0 && stderrFd != STDERR_FILENO) {
        dup2(stderrFd, STDERR_FILENO);
        close(stderrFd);
    }
    try {
        body();
    } catch (...) {
        _exit(127);
    }
    _exit(0);
}

bool isRunning(pid_t child)
{
    int status = 0;
    return waitpid(child, &status, WNOHANG) == 0;
}

std::string waitForEnd(pid_t child)
{
    int status = 0;
    if (waitpid(child, &status, 0) != child)
        return "not a child";
    if (WIFSIGNALED(status))
        return killedBy(WTERMSIG(status));
    return exitedWith(WEXITSTATUS(status));
}

std::string runInChild(const std::function<void()>& body, int stderrFd)
{
    return waitForEnd(startChild(body, stderrFd));
}

std::string exitedWith(int status)
{
    return "exit " + std::to_string(status);
}

std::string killedBy(int signal)
{
    return "signal " + std::to_string(signal);
}
