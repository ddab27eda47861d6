// Real faults and deep call chains for tests of signal handlers and stack traces.
#pragma once

// A write to a page that must not be written: a genuine SIGSEGV. Unlike a write through a null
// pointer, it is not caught first by the undefined-behaviour sanitizer.
void writeToProtectedPage();

// Calls fn at the bottom of a chain of depth nested calls of callAtDepth, which back traces name
// when the test program exports its symbols.
void callAtDepth(int depth, void (*fn)());
