// Tying a freshly forked process to the life of its parent, so that nothing the module starts
// (its runner child, each script's process) outlives the process that started it, however that
// process ends. vorl-host ties its workers to their master with it as well.
#pragma once

#include <sys/types.h>

// To be called in the child right after the fork: asks the kernel for SIGKILL when the thread
// that forked this process ends, then ends this process at once (_exit) when the parent, whose
// pid the caller took before forking, is already gone. Async-signal-safe.
void endWithParent(pid_t parent);

// From now on, every child that this process forks with fork() ends with it: an at-fork handler
// calls endWithParent in the child as fork returns there, before the code that forked runs on.
// That closes the window in which a process class's child still waits for its parent to finish
// the start (Qt's handshake) and runs none of its own set-up yet. For a process with one thread
// (the parent-death signal follows the thread that forks); a second call changes nothing.
void endChildrenWithThisProcess();
