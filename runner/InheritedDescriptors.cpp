// Marking the descriptors above the standard ones close-on-exec in a forked child.
#include "runner/InheritedDescriptors.h"

#include <climits>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/select.h>
#include <unistd.h>

namespace
{

const int FIRST_INHERITED_DESCRIPTOR = 3;

// The smallest descriptor table that Linux gives a process, and the largest whose end is looked
// for: the kernel's largest by default (fs.nr_open); a larger one is gone through up to the
// limit.
const int SMALLEST_TABLE = 64;
const int LARGEST_TABLE = 1 << 20;

const int BITS_PER_WORD = 8 * sizeof(unsigned long);
// select's set for asking about one descriptor: every bit 0 but, during the call, that one. Kept
// out of the stack for its 128 KiB; a forked child writes its own copy.
unsigned long oneDescriptorSet[LARGEST_TABLE / BITS_PER_WORD + 1];

// Whether the descriptor table ends at the descriptor or below it: then none from it up is open.
// select reads its sets only up to the table's end, so it passes over a descriptor beyond it,
// where it fails with EBADF for a closed one within. It passes over an open descriptor as well
// (it may not look at one opened with O_PATH at all), which fcntl then tells apart.
bool tableEndsBy(int descriptor)
{
    unsigned long& word = oneDescriptorSet[descriptor / BITS_PER_WORD];
    word = 1UL << (descriptor % BITS_PER_WORD);
    timeval noWait{0, 0};
    const bool passedOver = select(descriptor + 1, reinterpret_cast<fd_set*>(oneDescriptorSet),
                                   nullptr, nullptr, &noWait) >= 0;
    word = 0;
    return passedOver && fcntl(descriptor, F_GETFD) < 0;
}

// A number above every open descriptor: the end of the descriptor table, wherever the soft limit
// stands (select does not look at it), else the limit given. Any other failure of select leaves
// the table's end unknown.
int endOfOpenDescriptors(int limit)
{
    for (int end = SMALLEST_TABLE; end <= LARGEST_TABLE; end *= 2)
        if (tableEndsBy(end))
            return end;
    return limit;
}

void markCloseOnExec(int descriptor)
{
    const int flags = fcntl(descriptor, F_GETFD);
    if (flags >= 0 && !(flags & FD_CLOEXEC))
        fcntl(descriptor, F_SETFD, flags | FD_CLOEXEC);
}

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
    const int end = endOfOpenDescriptors(limit);
    for (int descriptor = FIRST_INHERITED_DESCRIPTOR; descriptor < end; ++descriptor)
        markCloseOnExec(descriptor);
}
