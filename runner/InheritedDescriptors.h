// Which descriptors a script inherits: 0 to 2, its own pipes, and nothing of what the server had
// open. Every descriptor above them is marked close-on-exec rather than closed, so that Qt's own
// pipe that reports a failed exec ("Unable to start" with the system's text) still works until
// the exec.
#pragma once

// The soft limit on descriptors: no descriptor that this process opens from now on can reach
// it. To be taken before the fork, where reading it is allowed.
int descriptorLimit();

// Marks every descriptor from 3 up to the limit close-on-exec: with close_range's flag where the
// kernel has it (Linux 5.11 on), else one descriptor at a time. To be called in a forked child;
// async-signal-safe, and needs no /proc.
void markInheritedDescriptorsCloseOnExec(int limit);

// The one-at-a-time way of the above: one fcntl per descriptor below the limit.
void markDescriptorsCloseOnExecOneByOne(int limit);
