// Tying a freshly forked process to the life of its parent, so that nothing the module starts
// outlives the process that started it, however that process ends.
#pragma once

#include <sys/types.h>

// To be called in the child right after the fork: asks the kernel for SIGKILL when the thread
// that forked this process ends, then ends this process at once (_exit) when the parent, whose
// pid the caller took before forking, is already gone. Async-signal-safe.
void endWithParent(pid_t parent);
