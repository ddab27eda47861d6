// Back traces on standard error, and the handler that stops a crashing process so that a
// debugger can be attached to it.
#include "host/backtrace.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <execinfo.h>
#include <unistd.h>

void print_backtrace(void)
{
    enum { MAX_FRAMES = 10 };
    static const char openingBanner[] = "==== Backtrace ====\n";
    static const char closingBanner[] = "===================\n";

    fwrite(openingBanner, 1, sizeof openingBanner - 1, stderr);
    void* frames[MAX_FRAMES];
    const int count = backtrace(frames, MAX_FRAMES);
    char** texts = backtrace_symbols(frames, count);
    for (int i = 0; i < count; ++i) {
        if (texts)
            fprintf(stderr, "%s\n", texts[i]);
        else
            fprintf(stderr, "%p\n", frames[i]);
    }
    free(texts);
    fwrite(closingBanner, 1, sizeof closingBanner - 1, stderr);
}

static void segv_handler(int)
{
    fprintf(stderr, "Segmentation Fault in %d, waiting for debugger\n", getpid());
    print_backtrace();
    fflush(stderr);
    pause();
}

void install_segv_handler(void)
{
    signal(SIGSEGV, segv_handler);
    signal(SIGXFSZ, segv_handler);
}
