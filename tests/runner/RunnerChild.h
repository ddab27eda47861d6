// The runner child of the tick-loop tests: a forked process, in a process group of its own,
// that calls run() on a runner built before the fork, as the module does. stop() kills the whole
// group, so scripts that are still running go too, and reaps every process of it: the test
// process is made the subreaper of the scripts that the child leaves behind.
#pragma once

#include <sys/types.h>

class VScriptRunner;

class RunnerChild
{
public:
    // Forks; the child calls runner.run() and exits with status 0 should it return. The child
    // first calls prepare(runner) when it is given.
    explicit RunnerChild(VScriptRunner& runner, void (*prepare)(VScriptRunner&) = nullptr);
    // Kills and reaps what is left.
    ~RunnerChild();
    RunnerChild(const RunnerChild&) = delete;
    RunnerChild& operator=(const RunnerChild&) = delete;

    pid_t pid() const { return child; }

    // Waits up to the time given for the child to end on its own; its wait status, or -1 when
    // it was still running (and has then been killed).
    int waitForExit(int seconds);
    // SIGKILL to every process of the group, then reaps them all. True when none is left.
    bool kill();

private:
    pid_t child;
};
