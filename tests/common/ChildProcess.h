// Running test code in a forked child process, and telling how the child ended.
#pragma once

#include <functional>
#include <string>
#include <sys/types.h>

// Forks a child that runs body and then ends with _exit(0) (127 when body throws). The child writes
// no core file. When stderrFd is given, the child's standard error goes there. Returns the child's
// pid.
pid_t startChild(const std::function<void()>& body, int stderrFd = -1);

// Whether the child is still running (it has not ended yet).
bool isRunning(pid_t child);

// Waits up to the time given for the child to end and reaps it. True once it has ended, with how
// in end (as exitedWith() or killedBy() give it, or "not a child"); false while it still runs.
bool reapWithin(pid_t child, int seconds, std::string& end);

// Waits up to the time given for the child to end; the result reads like exitedWith() or
// killedBy(). A child still running then is killed and reaped, and the result is "still running".
std::string waitForEnd(pid_t child, int seconds = 60);

// startChild, then waitForEnd.
std::string runInChild(const std::function<void()>& body, int stderrFd = -1);

// Reads what the child writes to the pipe whose reading end this is (the parent has closed the
// other end) until the child closes it, closes the reading end and reaps the child, all within
// the time given; a child still running then is killed and reaped. True when the child closed
// the pipe and exited with status 0 in time.
bool collectOutput(pid_t child, int readEnd, std::string& output, int seconds = 60);

std::string exitedWith(int status);
std::string killedBy(int signal);
