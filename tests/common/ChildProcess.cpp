// Forked children for tests of crashes, signal handlers and whole processes.
#include "tests/common/ChildProcess.h"

#include "tests/common/Polling.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <poll.h>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

// The child never returns. _exit keeps atexit handlers, test teardown and the flushing of stdio
// buffers inherited from the parent from running a second time in the child.
pid_t startChild(const std::function<void()>& body, int stderrFd)
{
    const pid_t child = fork();
    if (child < 0)
        throw std::runtime_error("fork failed");
    if (child > 0)
        return child;

    const rlimit noCore{0, 0};
    // A core limit of 0 keeps the crashes that tests trigger from leaving core files behind.
    setrlimit(RLIMIT_CORE, &noCore);
    if (stderrFd >= 0 && stderrFd != STDERR_FILENO) {
        dup2(stderrFd, STDERR_FILENO);
        // The original descriptor is closed after dup2, so the child holds the target only as its
        // standard error.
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
    // With WNOHANG, waitpid returns 0 while the child runs. A child that has ended is reaped by
    // this call, so its status is no longer available to later waits.
    return waitpid(child, &status, WNOHANG) == 0;
}

bool reapWithin(pid_t child, int seconds, std::string& end)
{
    return waitUntil(
        [&] {
            int status = 0;
            const pid_t reaped = waitpid(child, &status, WNOHANG);
            if (reaped == 0)
                return false;
            // Any result other than 0 or the child's pid, such as -1 for a pid that is not this
            // process's child, is reported as "not a child".
            if (reaped != child)
                end = "not a child";
            else if (WIFSIGNALED(status))
                end = killedBy(WTERMSIG(status));
            else
                end = exitedWith(WEXITSTATUS(status));
            return true;
        },
        seconds);
}

std::string waitForEnd(pid_t child, int seconds)
{
    std::string end;
    if (reapWithin(child, seconds, end))
        return end;
    kill(child, SIGKILL);
    // A blocking wait after SIGKILL reaps the child so it does not remain as a zombie.
    waitpid(child, nullptr, 0);
    return "still running";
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

bool collectOutput(pid_t child, int readEnd, std::string& output, int seconds)
{
    using namespace std::chrono;
    const auto deadline = steady_clock::now() + std::chrono::seconds(seconds);
    bool closed = false;
    char chunk[16384];
    while (!closed) {
        // The time left is recomputed on each pass. Once it reaches zero, poll is skipped and the
        // loop ends.
        const auto left = duration_cast<milliseconds>(deadline - steady_clock::now()).count();
        pollfd channel{readEnd, POLLIN, 0};
        const int ready = left > 0 ? poll(&channel, 1, int(left)) : 0;
        // A poll interrupted by a signal is retried with the time still left.
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            break;
        const ssize_t count = read(readEnd, chunk, sizeof chunk);
        if (count > 0)
            output.append(chunk, static_cast<size_t>(count));
        else if (count == 0 || errno != EINTR)
            closed = true;
    }
    close(readEnd);
    const auto secondsLeft = duration_cast<std::chrono::seconds>(deadline - steady_clock::now());
    // The child gets only the time still left before the deadline, and never less than zero.
    const bool exitedNormally =
        waitForEnd(child, int(std::max<long>(secondsLeft.count(), 0))) == exitedWith(0);
    return closed && exitedNormally;
}
