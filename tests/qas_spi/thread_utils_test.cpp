/*
 * Checks that a result slot shared between threads keeps its value until it is reset, times out
 * with ETIMEDOUT without touching the caller's variable and wakes a thread already waiting, and
 * that timespec arithmetic keeps the nanoseconds below one second.
 */
#include "utility/OperationResult.h"
#include "utility/timespec_utils.h"

#include <gtest/gtest.h>

#include <errno.h>

#include <chrono>
#include <thread>

namespace {

TEST(OperationResult, ResultSetBeforeTheWaitIsKeptUntilReset)
{
    threads::async::OperationResult<int> slot;
    slot.setResult(7);
    int out = 0;
    EXPECT_EQ(0, slot.waitForResult(100, out));
    EXPECT_EQ(7, out);
    // Waiting does not clear it.
    out = 0;
    EXPECT_EQ(0, slot.waitForResult(out));
    EXPECT_EQ(7, out);

    slot.reset();
    out = 3;
    EXPECT_EQ(ETIMEDOUT, slot.waitForResult(20, out));
    EXPECT_EQ(3, out);
    EXPECT_EQ(ETIMEDOUT, slot.waitForResultAvailable(1));
}

TEST(OperationResult, WaiterWakesWhenAnotherThreadSets)
{
    threads::async::OperationResult<uint8_t> slot;
    std::thread setter([&] {
        // The pause makes it likely that the wait begins before the result is set; the test holds
        // in either order.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        slot.setResult(0x9A);
    });
    uint8_t out = 0;
    EXPECT_EQ(0, slot.waitForResult(10000, out));
    EXPECT_EQ(0x9A, out);
    setter.join();
}

TEST(Timespec, ArithmeticNormalises)
{
    const struct timespec a = utility::timespec_from_ms(900);
    EXPECT_EQ(0, a.tv_sec);
    EXPECT_EQ(900000000L, a.tv_nsec);
    const struct timespec sum = utility::timespec_add(a, utility::timespec_from_ms(200));
    EXPECT_EQ(1, sum.tv_sec);
    EXPECT_EQ(100000000L, sum.tv_nsec);

    struct timespec ts;
    utility::set_normalized_timespec(ts, 5, -1);
    EXPECT_EQ(4, ts.tv_sec);
    EXPECT_EQ(999999999L, ts.tv_nsec);
    // 2500000000 ns carries two whole seconds over and leaves 500000000 ns.
    utility::set_normalized_timespec(ts, 0, 2500000000LL);
    EXPECT_EQ(2, ts.tv_sec);
    EXPECT_EQ(500000000L, ts.tv_nsec);
}

}  // namespace
