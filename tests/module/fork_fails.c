/* Preloaded into vorl-host by the tests: every fork fails as it does when the process limit is
   reached. */
#include <errno.h>
#include <sys/types.h>

pid_t fork(void)
{
    errno = EAGAIN;
    return -1;
}
