// The signal state that a script's process clears before it executes the script, in a forked
// child of the test: every ignored signal, the real-time ones and the two that the C library
// keeps for itself included, gets its default action back, and the mask is emptied.
#include "runner/DefaultSignals.h"
#include "tests/common/ChildProcess.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/syscall.h>
#include <unistd.h>

namespace
{

// A signal action as the kernel takes it: the C library refuses signals 32 and 33.
struct KernelAction {
    void (*handler)(int);
    unsigned long flags;
    void (*restorer)();
    unsigned long mask;
};

const int LAST_SIGNAL = 64;
const int FIRST_LEFT_BLOCKED = 100; // the exit status for a signal left blocked: 100 + its number

void ignore(int signal_number)
{
    const KernelAction action{SIG_IGN, 0, nullptr, 0};
    syscall(SYS_rt_sigaction, signal_number, &action, nullptr, sizeof action.mask);
}

bool ignored(int signal_number)
{
    KernelAction action{};
    syscall(SYS_rt_sigaction, signal_number, nullptr, &action, sizeof action.mask);
    return action.handler == SIG_IGN;
}

// Exits with the number of the first signal still ignored, or 100 plus the number of the first
// one still blocked; returns when none is.
void exitOnWhatIsLeft()
{
    sigset_t blocked;
    sigprocmask(SIG_SETMASK, nullptr, &blocked);
    for (int signal_number = 1; signal_number <= LAST_SIGNAL; ++signal_number) {
        if (ignored(signal_number))
            _exit(signal_number);
        if (sigismember(&blocked, signal_number) == 1)
            _exit(FIRST_LEFT_BLOCKED + signal_number);
    }
}

TEST(RestoreDefaultSignals, NoSignalIgnoredOrBlockedAfterwards)
{
    EXPECT_EQ(exitedWith(0), runInChild([] {
                  for (int signal_number : {SIGHUP, SIGINT, SIGPIPE, SIGXFSZ, 32, 33, SIGRTMAX})
                      ignore(signal_number);
                  sigset_t blocked;
                  sigemptyset(&blocked);
                  for (int signal_number : {SIGTERM, SIGUSR1, SIGCHLD, SIGRTMIN, SIGRTMAX})
                      sigaddset(&blocked, signal_number);
                  sigprocmask(SIG_BLOCK, &blocked, nullptr);

                  restoreDefaultSignals();
                  exitOnWhatIsLeft();
              }));
}

} // namespace
