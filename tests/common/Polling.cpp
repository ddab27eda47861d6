// Polling with deadlines: a condition read until it holds or its time is up, first after pauses
// that grow from 1 ms (what comes at once, such as a child's exit after it has closed its
// output, is seen at once), then every 50 ms.
#include "tests/common/Polling.h"

#include <algorithm>
#include <thread>

namespace
{

const std::chrono::milliseconds FIRST_PAUSE(1);
const std::chrono::milliseconds POLL_INTERVAL(50);

} // namespace

bool waitUntil(const std::function<bool()>& condition, int seconds)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    for (auto pause = FIRST_PAUSE; !condition(); pause = std::min(2 * pause, POLL_INTERVAL)) {
        if (std::chrono::steady_clock::now() >= deadline)
            return condition();
        std::this_thread::sleep_for(pause);
    }
    return true;
}

bool holdsFor(const std::function<bool()>& condition, std::chrono::milliseconds window)
{
    const auto end = std::chrono::steady_clock::now() + window;
    while (condition()) {
        if (std::chrono::steady_clock::now() >= end)
            return true;
        std::this_thread::sleep_for(POLL_INTERVAL);
    }
    return false;
}
