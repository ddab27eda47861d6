// A script's process inherits nothing of the server's but descriptors 0 to 2: every descriptor
// above them is marked close-on-exec rather than closed, so that Qt's own pipe that reports a
// failed exec ("Unable to start" with the system's text) still works until the exec. Its
// standard error goes nowhere at the source, so that what a script writes there, which is never
// logged, costs the runner nothing.
#include "runner/ScriptProcess.h"

#include "runner/ParentDeath.h"

#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace
{

const int FIRST_INHERITED_DESCRIPTOR = 3;

// Without close_range's flag (kernels before 5.11): one fcntl per open descriptor.
void markListedDescriptorsCloseOnExec()
{
    DIR* listing = opendir("/proc/self/fd");
    if (!listing)
        return;
    const int own = dirfd(listing);
    while (const dirent* entry = readdir(listing)) {
        const int descriptor = atoi(entry->d_name);
        if (descriptor < FIRST_INHERITED_DESCRIPTOR || descriptor == own)
            continue;
        const int flags = fcntl(descriptor, F_GETFD);
        if (flags >= 0)
            fcntl(descriptor, F_SETFD, flags | FD_CLOEXEC);
    }
    closedir(listing);
}

void markInheritedDescriptorsCloseOnExec()
{
    if (close_range(FIRST_INHERITED_DESCRIPTOR, ~0U, CLOSE_RANGE_CLOEXEC) != 0)
        markListedDescriptorsCloseOnExec();
}

} // namespace

ScriptProcess::ScriptProcess() : runner(getpid())
{
    setStandardErrorFile(QProcess::nullDevice());
}

void ScriptProcess::setupChildProcess()
{
    endWithParent(runner);
    markInheritedDescriptorsCloseOnExec();
}
