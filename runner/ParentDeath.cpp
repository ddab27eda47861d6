// The parent-death signal (prctl PR_SET_PDEATHSIG) with the check that closes the window between
// the fork and the prctl call: a parent that ended in between has already handed the child to a
// reaper, so the child's parent pid is no longer the one taken before the fork.
#include "runner/ParentDeath.h"

#include <csignal>
#include <pthread.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace
{

// The process that is forking, taken by the at-fork handler in the parent; the child gets its
// copy of it.
pid_t forkingProcess = 0;

void takeForkingProcess()
{
    forkingProcess = getpid();
}

void endWithForkingProcess()
{
    endWithParent(forkingProcess);
}

void registerAtForkHandlers()
{
    pthread_atfork(takeForkingProcess, nullptr, endWithForkingProcess);
}

} // namespace

void endWithParent(pid_t parent)
{
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent)
        _exit(0);
}

void endChildrenWithThisProcess()
{
    static pthread_once_t registered = PTHREAD_ONCE_INIT;
    pthread_once(&registered, registerAtForkHandlers);
}
