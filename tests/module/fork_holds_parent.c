/* Preloaded into vorl-host by the tests: every fork but the process's first (the module's runner
   child) holds the parent for HOLD_SECONDS once the child exists, so that a child of the runner
   child stays that long where the process class has forked it but not finished starting it.
   The count is inherited: in the runner child, every fork holds. The hold is a pair of at-fork
   handlers, which the C library runs in every fork, whoever calls it: a fork() defined here would
   not reach the module and the process class that it carries, whose own references go to their
   own dependencies first (RTLD_DEEPBIND). */
#include <pthread.h>
#include <unistd.h>

#define HOLD_SECONDS 10

static int forks;
static int holding;

/* Before the fork, so that the child inherits the count with this fork in it. */
static void countFork(void)
{
    holding = forks++ >= 1;
}

static void holdParent(void)
{
    if (holding)
        sleep(HOLD_SECONDS);
}

__attribute__((constructor)) static void holdEveryForkButTheFirst(void)
{
    pthread_atfork(countFork, holdParent, NULL);
}
