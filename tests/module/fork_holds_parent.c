/* Preloaded into vorl-host by the tests: every fork but the process's first (the module's runner
   child) holds the parent for HOLD_SECONDS once the child exists, so that a child of the runner
   child stays that long where the process class has forked it but not finished starting it.
   The count is inherited: in the runner child, every fork holds. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <sys/types.h>
#include <unistd.h>

#define HOLD_SECONDS 10

pid_t fork(void)
{
    static int forks;
    pid_t (*systemFork)(void) = (pid_t(*)(void))dlsym(RTLD_NEXT, "fork");
    const int earlier = forks++;
    const pid_t child = systemFork();
    if (child > 0 && earlier >= 1)
        sleep(HOLD_SECONDS);
    return child;
}
