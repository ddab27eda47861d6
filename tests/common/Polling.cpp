// Polling with deadlines: a condition read every 50 ms until it holds or its time is up.
#include "tests/common/Polling.h"

#include <thread>

namespace
{

const std::chrono::milliseconds POLL_INTERVAL(50);

} // namespace

bool waitUntil(const std::function<bool()>& condition, int seconds)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return condition();
        std::this_thread::sleep_for(POLL_INTERVAL);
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
