// Real faults and deep call chains for tests of signal handlers and stack traces.
#include "tests/common/Crash.h"

#include <stdexcept>
#include <sys/mman.h>
#include <unistd.h>

void writeToProtectedPage()
{
    void* page = mmap(nullptr, static_cast<size_t>(sysconf(_SC_PAGESIZE)), PROT_NONE,
                      MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (page == MAP_FAILED)
        throw std::runtime_error("mmap failed");
    *static_cast<volatile int*>(page) = 1;
}

__attribute__((noinline)) void callAtDepth(int depth, void (*fn)())
{
    if (depth <= 1)
        fn();
    else
        callAtDepth(depth - 1, fn);
    // Keeps the recursive call from becoming a jump or a loop, so every level keeps its frame.
    asm volatile("" ::: "memory");
}
