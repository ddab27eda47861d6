// Runs a piece of a test in a forked child process. The child's result is its exit status: 0 when
// the body returned true, 1 when it returned false.
#pragma once

#include <functional>
#include <sys/types.h>

// Starts the body in a child and returns the child's pid.
pid_t startChild(const std::function<bool()>& body);
// Waits for a child: its exit status, or 128 + the signal that ended it.
int waitChild(pid_t child);
// startChild, then waitChild.
int runInChild(const std::function<bool()>& body);
