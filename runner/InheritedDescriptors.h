// Which descriptors a script inherits: 0 to 2, its own pipes, and nothing of what the server had
// open. Every descriptor above them is marked close-on-exec rather than closed, so that Qt's own
// pipe that reports a failed exec ("Unable to start" with the system's text) still works until
// the exec.
#pragma once

// The soft limit on descriptors: no descriptor that this process opens from now on can reach
// it. To be taken before the fork, where reading it is allowed.
int descriptorLimit();

// Marks every descriptor from 3 up close-on-exec: with close_range's flag where the kernel has it
// (Linux 5.11 on), else as markDescriptorsCloseOnExecOneByOne does. To be called in a forked child
// (one thread); async-signal-safe, and needs neither the heap nor /proc.
void markInheritedDescriptorsCloseOnExec(int limit);

// The way of kernels without close_range's flag: one fcntl per descriptor, from 3 up to the end
// of the process's descriptor table, wherever the soft limit stands: the table may reach past it,
// with descriptors opened or inherited before it was lowered. A forked child's table ends at the
// power of two (64 at least) above its highest open descriptor, so with the usual few
// descriptors open this costs some hundred calls, not the million of a limit of 1,048,576; an open
// descriptor far up still costs a call for every number below it. A table larger than 1,048,576
// entries (the kernel's largest by default), whose end is not looked for, is gone through up to
// the limit given.
void markDescriptorsCloseOnExecOneByOne(int limit);
