// The crash handler of the log streams: on SIGSEGV or SIGABRT it logs which signal hit which
// process and a stack trace of the crashing thread, then hands the signal on to the disposition
// that was in place before it was installed.
#include "VDebug/debug.h"

#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <execinfo.h>
#include <unistd.h>

static VDebug::StreamId crash_stream{1};
static sighandler_t previous_segv_handler = SIG_DFL;
static sighandler_t previous_abrt_handler = SIG_DFL;
static bool crash_handler_installed = false;

// A statement on the crash stream, opened with the handler's source location.
static VDebug crashStatement(VDebug::debug_level_t level, int line)
{
    VDebug statement(crash_stream, level);
    statement << "["
              << "VDebug/debug"
              << ":" << line << "("
              << "sig_handler"
              << ")"
              << "]";
    return statement;
}

// Calls a previous handler function, or lets the default action end the process: the signal is
// blocked while its handler runs, so the raised one arrives once the handler returns.
static void handOver(int sig, sighandler_t previous)
{
    if (previous != SIG_DFL && previous != SIG_IGN) {
        previous(sig);
        return;
    }
    signal(sig, SIG_DFL);
    raise(sig);
}

static void sig_handler(int sig)
{
    const int pid = getpid();
    crashStatement(VDebug::ERROR, 341) << "Got SIG" << sig << "at pid" << pid << "!" << endl;
    crashStatement(VDebug::ERROR, 342) << "The stack trace follows:" << endl;
    vPrintTrace(crash_stream);
    crashStatement(VDebug::NOTICE, 345) << "calling original crash handler..." << endl;

    if (sig == SIGABRT)
        handOver(sig, previous_abrt_handler);
    else if (sig == SIGSEGV)
        handOver(sig, previous_segv_handler);
}

void VDebug::registerCrashHandler(StreamId id)
{
    crash_stream = id;
    if (crash_handler_installed)
        return;
    crash_handler_installed = true;
    previous_segv_handler = signal(SIGSEGV, sig_handler);
    previous_abrt_handler = signal(SIGABRT, sig_handler);
}

void vPrintTrace(VDebug::StreamId id)
{
    enum { MAX_FRAMES = 20 };
    void* frames[MAX_FRAMES];
    const int count = backtrace(frames, MAX_FRAMES);
    char** texts = backtrace_symbols(frames, count);

    VDebug(id, VDebug::SYSTEM) << "Obtained" << static_cast<unsigned>(count) << "stack frames"
                               << endl;
    for (int i = 0; i < count; ++i) {
        VDebug frameLine(id, VDebug::SYSTEM);
        if (texts) {
            frameLine << texts[i];
        } else {
            frameLine.setHexMode(true);
            frameLine << static_cast<quint64>(reinterpret_cast<uintptr_t>(frames[i]));
        }
        frameLine << endl;
    }
    free(texts);
}
