// What marking the inherited descriptors costs a script's start at a descriptor limit of
// 1,048,576 (a common container default), where close_range fails as on kernels before 5.11,
// beside the same with close_range's flag. Each iteration forks a child that marks its
// descriptors, as a script's process does before its exec, and the time of the marking alone is
// taken in the child: the fork, the exec and the wait around it are the same either way, and
// making close_range fail (a seccomp filter) is left out, since an older kernel needs no such step.
#include "runner/InheritedDescriptors.h"
#include "tests/runner/CloseRangeRefusal.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

// The limit is given to the marking as the runner gives it, whatever this process's own limit
// (which may not be raised so far here): the descriptors above it are closed either way.
const int CONTAINER_LIMIT = 1048576;

// The marking's time in a forked child, in seconds; negative when the child failed.
double markingTimeInChild(bool closeRangeRefused)
{
    int channel[2];
    if (pipe(channel) != 0)
        return -1;
    const pid_t child = fork();
    if (child == 0) {
        double seconds = -1;
        if (!closeRangeRefused || refuseCloseRange()) {
            const auto start = std::chrono::steady_clock::now();
            markInheritedDescriptorsCloseOnExec(CONTAINER_LIMIT);
            seconds =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        }
        _exit(write(channel[1], &seconds, sizeof seconds) == sizeof seconds ? 0 : 1);
    }
    close(channel[1]);
    double seconds = -1;
    if (child < 0 || read(channel[0], &seconds, sizeof seconds) != sizeof seconds)
        seconds = -1;
    close(channel[0]);
    int status = 0;
    if (child > 0 && (waitpid(child, &status, 0) != child || status != 0))
        seconds = -1;
    return seconds;
}

void markInForkedChild(benchmark::State& state, bool closeRangeRefused)
{
    for (auto _ : state) {
        const double seconds = markingTimeInChild(closeRangeRefused);
        if (seconds < 0) {
            state.SkipWithError("the child could not mark its descriptors");
            break;
        }
        state.SetIterationTime(seconds);
    }
}

void BM_ChildSetupWithCloseRange(benchmark::State& state)
{
    markInForkedChild(state, false);
}
BENCHMARK(BM_ChildSetupWithCloseRange)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_ChildSetupWithoutCloseRange(benchmark::State& state)
{
    markInForkedChild(state, true);
}
BENCHMARK(BM_ChildSetupWithoutCloseRange)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace
