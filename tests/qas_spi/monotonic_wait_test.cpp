// The link's timed waits must not follow the wall clock: the key sets it from
// vehicle data, and a step back would stretch every wait of the hand-shake.
// This program makes the wall clock read an hour ahead of the truth (as if
// it had been stepped back an hour right after a deadline was taken) and
// checks that a 100 ms wait still ends in about 100 ms.
#include "utility/OperationResult.h"

#include <gtest/gtest.h>

#include <errno.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <chrono>

namespace {
std::atomic<bool> g_wallClockAhead{false};
}

extern "C" int clock_gettime(clockid_t clock, struct timespec* ts)
{
    const long rc = syscall(SYS_clock_gettime, clock, ts);
    if (rc == 0 && clock == CLOCK_REALTIME && g_wallClockAhead.load()) {
        ts->tv_sec += 3600;
    }
    return static_cast<int>(rc);
}

namespace {

TEST(MonotonicWait, WallClockStepDoesNotStretchATimedWait)
{
    threads::async::OperationResult<int> slot;
    g_wallClockAhead.store(true);
    int out = 0;
    const auto t0 = std::chrono::steady_clock::now();
    const int rc = slot.waitForResult(100, out);
    const auto waited = std::chrono::steady_clock::now() - t0;
    g_wallClockAhead.store(false);
    EXPECT_EQ(ETIMEDOUT, rc);
    EXPECT_GE(waited, std::chrono::milliseconds(100));
    // Following the wall clock it would last the hour.
    EXPECT_LT(waited, std::chrono::milliseconds(5000));
}

}  // namespace
