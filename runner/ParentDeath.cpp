// The parent-death signal (prctl PR_SET_PDEATHSIG) with the check that closes the window between
// the fork and the prctl call: a parent that ended in between has already handed the child to a
// reaper, so the child's parent pid is no longer the one taken before the fork.
#include "runner/ParentDeath.h"

#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

void endWithParent(pid_t parent)
{
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent)
        _exit(0);
}
