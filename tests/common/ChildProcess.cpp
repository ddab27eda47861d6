#include "tests/common/ChildProcess.h"

#include <cstdio>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

pid_t startChild(const std::function<bool()>& body)
{
    fflush(nullptr);
    const pid_t child = fork();
    if (child < 0)
        throw std::runtime_error("fork failed");
    if (child == 0) {
        const bool passed = body();
        fflush(nullptr);
        _exit(passed ? 0 : 1);
    }
    return child;
}

int waitChild(pid_t child)
{
    int status = 0;
    if (waitpid(child, &status, 0) != child)
        throw std::runtime_error("waitpid failed");
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

int runInChild(const std::function<bool()>& body)
{
    return waitChild(startChild(body));
}
