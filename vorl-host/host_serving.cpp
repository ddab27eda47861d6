// Workers and the master's wait. The stop signals are blocked after module start-up (so the
// runner child that a module forks keeps their default actions) and taken with sigtimedwait:
// each of them ends the host in order, through its modules' shutdown.
#include "vorl-host/host_serving.h"

#include "engine/modules.h"
#include "runner/ParentDeath.h"
#include "vorl-host/host_modules.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <initializer_list>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace
{

sigset_t signalSet(std::initializer_list<int> signals)
{
    sigset_t set;
    sigemptyset(&set);
    for (int signal_number : signals)
        sigaddset(&set, signal_number);
    return set;
}

double now()
{
    timespec clock{};
    clock_gettime(CLOCK_MONOTONIC, &clock);
    return static_cast<double>(clock.tv_sec) + static_cast<double>(clock.tv_nsec) / 1e9;
}

// The first of the signals to arrive within the time, or 0.
int awaitSignal(const sigset_t& signals, double seconds)
{
    timespec timeout{};
    timeout.tv_sec = static_cast<time_t>(seconds);
    timeout.tv_nsec = static_cast<long>((seconds - static_cast<double>(timeout.tv_sec)) * 1e9);
    const int received = sigtimedwait(&signals, nullptr, &timeout);
    return received > 0 ? received : 0;
}

[[noreturn]] void workerMain()
{
    const sigset_t terminate = signalSet({SIGTERM});
    while (awaitSignal(terminate, 1.0) == 0)
        vorl_deactivate_modules();
    shutDownModules();
    fflush(nullptr);
    exit(0);
}

// A worker ends with the master, however the master ends, as the module's runner child does.
pid_t startWorker()
{
    fflush(nullptr);
    const pid_t master = getpid();
    const pid_t worker = fork();
    if (worker == 0) {
        endWithParent(master);
        workerMain();
    }
    if (worker < 0)
        perror("vorl-host: cannot fork a worker");
    return worker;
}

// Whether the worker has ended and been reaped (or was reaped already, as under an ignored
// SIGCHLD); never waits.
bool reaped(pid_t worker)
{
    const pid_t ended = waitpid(worker, nullptr, WNOHANG);
    return ended == worker || (ended < 0 && errno == ECHILD);
}

// As a process manager's master stops its workers: asks each to end, gives them the grace time
// to run their modules' shutdown, then kills and reaps those still there, so that a stopped or
// hung worker never holds the master's own shutdown. Polled, since SIGCHLD may be ignored.
void stopWorkers(std::vector<pid_t> workers)
{
    for (pid_t worker : workers)
        kill(worker, SIGTERM);
    const timespec poll{0, 10 * 1000 * 1000};
    const double deadline = now() + WORKERS_GRACE_SECONDS;
    for (;;) {
        workers.erase(std::remove_if(workers.begin(), workers.end(), reaped), workers.end());
        if (workers.empty() || now() >= deadline)
            break;
        nanosleep(&poll, nullptr);
    }
    for (pid_t worker : workers)
        kill(worker, SIGKILL);
    for (pid_t worker : workers)
        while (waitpid(worker, nullptr, 0) < 0 && errno == EINTR) {
        }
}

} // namespace

void serve(int workers, int runForSeconds)
{
    const sigset_t stop = signalSet({SIGTERM, SIGINT, SIGHUP, SIGQUIT});
    sigprocmask(SIG_BLOCK, &stop, nullptr);

    std::vector<pid_t> started;
    for (int count = 0; count < workers; ++count) {
        const pid_t worker = startWorker();
        if (worker > 0)
            started.push_back(worker);
    }

    const double deadline = runForSeconds > 0 ? now() + runForSeconds : 0;
    for (;;) {
        double wait = 1.0;
        if (deadline > 0) {
            const double left = deadline - now();
            if (left <= 0)
                break;
            wait = left < wait ? left : wait;
        }
        if (awaitSignal(stop, wait) != 0)
            break;
        if (started.empty())
            vorl_deactivate_modules();
    }
    stopWorkers(started);
}
