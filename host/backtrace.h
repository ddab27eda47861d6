// Diagnostics for engine extensions: back traces on standard error and a segmentation-fault
// handler that keeps the process waiting for a debugger.
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

// Writes the ten innermost frames of the calling thread's stack to stderr between two banners.
void print_backtrace(void);
// On SIGSEGV or SIGXFSZ, writes the process id and a back trace to stderr and waits.
void install_segv_handler(void);

#ifdef __cplusplus
}
#endif
