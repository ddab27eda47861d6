// Real faults and deep call chains for tests of signal handlers and stack traces.
#pragma once

#include <cstddef>

// Under the address sanitizer, backtrace() runs through an interceptor whose frame comes first in
// every captured trace.
#ifdef __SANITIZE_ADDRESS__
constexpr size_t BACKTRACE_INTERCEPTOR_FRAMES = 1;
#else
constexpr size_t BACKTRACE_INTERCEPTOR_FRAMES = 0;
#endif

// A write to a page that must not be written: a genuine SIGSEGV. Unlike a write through a null
// pointer, it is not caught first by the undefined-behaviour sanitizer.
void writeToProtectedPage();

// Calls fn at the bottom of a chain of depth nested calls of callAtDepth, which back traces name
// when the test program exports its symbols.
void callAtDepth(int depth, void (*fn)());
