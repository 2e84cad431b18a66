/*
 * Checks the difference of two time stamps in whole milliseconds, and the expiry test that renews
 * a stamp once its period is over. The second test uses the difference to judge the renewed stamp.
 */
#include "time_stamp.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

TEST(TimeStamp, DiffMsTruncatesTowardZeroAndHoldsAtTheRangeEnds)
{
    struct Case {
        timespec a;
        timespec b;
        int32_t ms;
    } cases[] = {
        {{5, 100000000}, {4, 900000000}, 200},
        {{4, 900000000}, {5, 100000000}, -200},
        {{7, 0}, {7, 0}, 0},
        {{0, 1999999}, {0, 0}, 1},
        {{0, 0}, {0, 1999999}, -1},
        {{5, 0}, {4, 999999999}, 0},  // 1 ns apart across a second's boundary
        {{4, 999999999}, {5, 0}, 0},
        {{5, 0}, {4, 999500000}, 0},  // half a millisecond is not yet one
        {{5, 400000}, {4, 999500000}, 0},
        {{5, 500000}, {4, 999500000}, 1},
        {{5, 100000}, {3, 100200000}, 1899},
        {{0x7fffffff, 0}, {-0x7fffffff - 1, 0}, std::numeric_limits<int32_t>::max()},
        {{2147484, 0}, {0, 0}, std::numeric_limits<int32_t>::max()},
        {{0, 0}, {2147484, 0}, std::numeric_limits<int32_t>::min()},
        {{2147483, 647000000}, {0, 0}, std::numeric_limits<int32_t>::max()},
    };
    // The fraction is cut only after the subtraction: 5.0001 s minus 3.1002 s is 1899.9 ms and
    // gives 1899. 2147484 s would be 2147484000 ms, beyond int32_t, so the result stays at the
    // limit.
    for (const Case& c : cases) {
        EXPECT_EQ(c.ms, diff_ms(c.a, c.b)) << c.a.tv_sec << "." << c.a.tv_nsec << " - " << c.b.tv_sec << "."
                                           << c.b.tv_nsec;
    }
}

TEST(TimeStamp, IsExpiredMovesTheStampOnlyWhenThePeriodHasPassed)
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    timespec stamp = now;
    // Dated back one second, the same stamp is too young for a 5000 ms period but old enough for
    // 1000 ms.
    stamp.tv_sec -= 1;

    const timespec old = stamp;
    EXPECT_EQ(0, is_expired(&stamp, 5000));
    EXPECT_EQ(old.tv_sec, stamp.tv_sec);
    EXPECT_EQ(old.tv_nsec, stamp.tv_nsec);

    EXPECT_EQ(1, is_expired(&stamp, 1000));
    EXPECT_GE(diff_ms(stamp, now), 0);
    EXPECT_LT(diff_ms(stamp, now), 1000);
    EXPECT_EQ(0, is_expired(&stamp, 1000)) << "the next period counts from the renewal";

    EXPECT_EQ(0, is_expired(nullptr, 0));
}

}  // namespace
