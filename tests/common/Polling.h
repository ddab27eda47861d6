// Waiting in tests without fixed sleeps: a condition is polled until it holds, within a deadline,
// or watched for a short window in which it must keep holding.
#pragma once

#include <chrono>
#include <functional>

// Polls the condition for up to the time given, at first after short pauses, then every 50 ms;
// its last value.
bool waitUntil(const std::function<bool()>& condition, int seconds = 20);

// Polls the condition every 50 ms for the whole window; false as soon as it does not hold.
bool holdsFor(const std::function<bool()>& condition, std::chrono::milliseconds window);
