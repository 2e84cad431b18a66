// Waiting for a condition instead of sleeping a fixed time: on a loaded
// machine the link's threads may run late, so a test polls for what it
// expects, up to a deadline far beyond any normal delay.
#pragma once

#include <chrono>
#include <thread>

namespace linktest {

// Long enough for a machine running many builds at once; a passing test
// never waits it out.
constexpr unsigned kPatienceMs = 10000;

// True as soon as condition() holds, false if it still does not after
// timeoutMs.
template <typename Condition>
bool eventually(Condition condition, unsigned timeoutMs = kPatienceMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        if (condition()) {
            return true;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

}  // namespace linktest
