// Clearing the signal state that an exec would otherwise keep: ignored actions and the mask.
#include "runner/DefaultSignals.h"

#include <csignal>
#include <sys/syscall.h>
#include <unistd.h>

namespace
{

// A signal action in the kernel's own form. The C library's sigaction refuses the two real-time
// signals that it keeps for itself (32 and 33), which a program started by another may still
// have ignored; the system call takes every signal number.
struct KernelSignalAction {
    void (*handler)(int);
    unsigned long flags;
    void (*restorer)();
    unsigned long mask;
};

const int LAST_SIGNAL = 64;

bool isIgnored(int signal_number)
{
    KernelSignalAction action{};
    return syscall(SYS_rt_sigaction, signal_number, nullptr, &action, sizeof action.mask) == 0 &&
           action.handler == SIG_IGN;
}

void setDefaultAction(int signal_number)
{
    const KernelSignalAction action{SIG_DFL, 0, nullptr, 0};
    syscall(SYS_rt_sigaction, signal_number, &action, nullptr, sizeof action.mask);
}

} // namespace

void unblockAllSignals()
{
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
}

void restoreDefaultSignals()
{
    for (int signal_number = 1; signal_number <= LAST_SIGNAL; ++signal_number)
        if (isIgnored(signal_number))
            setDefaultAction(signal_number);
    unblockAllSignals();
}
