// Marking the descriptors above the standard ones close-on-exec in a forked child.
#include "runner/InheritedDescriptors.h"

#include <climits>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace
{

const int FIRST_INHERITED_DESCRIPTOR = 3;

} // namespace

int descriptorLimit()
{
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur > rlim_t(INT_MAX))
        return INT_MAX;
    return int(limit.rlim_cur);
}

void markInheritedDescriptorsCloseOnExec(int limit)
{
    if (close_range(FIRST_INHERITED_DESCRIPTOR, ~0U, CLOSE_RANGE_CLOEXEC) != 0)
        markDescriptorsCloseOnExecOneByOne(limit);
}

void markDescriptorsCloseOnExecOneByOne(int limit)
{
    for (int descriptor = FIRST_INHERITED_DESCRIPTOR; descriptor < limit; ++descriptor) {
        const int flags = fcntl(descriptor, F_GETFD);
        if (flags >= 0 && !(flags & FD_CLOEXEC))
            fcntl(descriptor, F_SETFD, flags | FD_CLOEXEC);
    }
}
