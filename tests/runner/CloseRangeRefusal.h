// Makes close_range fail the way kernels without its close-on-exec flag (before Linux 5.11) make
// it fail, so that tests and benchmarks reach what the runner does on such kernels.
#pragma once

// From now on close_range fails with EINVAL in the calling thread and in every process that it
// starts, whatever it is given: a seccomp filter, which cannot be taken back, so call it in a
// forked child. False where no such filter can be installed (nothing has changed then).
bool refuseCloseRange();
