// Which descriptors a script inherits: 0 to 2, its own pipes, and nothing of what the server had
// open. Every descriptor above them is marked close-on-exec rather than closed, so that Qt's own
// pipe that reports a failed exec ("Unable to start" with the system's text) still works until
// the exec.
#pragma once

// The soft limit on descriptors: no descriptor that this process opens from now on can reach
// it. To be taken before the fork, where reading it is allowed.
int descriptorLimit();

// Marks every descriptor from 3 up to the limit close-on-exec: with close_range's flag where the
// kernel has it (Linux 5.11 on), else as markDescriptorsCloseOnExecOneByOne does. To be called in
// a forked child (one thread); async-signal-safe, and needs neither the heap nor /proc.
void markInheritedDescriptorsCloseOnExec(int limit);

// The way of kernels without close_range's flag: one fcntl per descriptor, from 3 up to the end
// of the process's descriptor table where it ends below the limit, else up to the limit. A
// forked child's table ends at the power of two (64 at least) above its highest open descriptor:
// with the usual few descriptors open, a limit of 1,048,576 costs some hundred calls, not a
// million; an open descriptor near the limit still costs a call for every number below it.
void markDescriptorsCloseOnExecOneByOne(int limit);
