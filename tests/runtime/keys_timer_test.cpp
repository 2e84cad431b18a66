#include "key_timer.h"
#include "key_timer_group.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

TEST(KeyTimer, WithoutDescriptorEveryOperationFails)
{
    Timer t;
    EXPECT_EQ(-1, t.getTimer());
    EXPECT_EQ(-1, t.start());
    EXPECT_EQ(-1, t.stop());
    EXPECT_FALSE(t.isExpired(0));
}

TEST(KeyTimer, StaysExpiredUntilDisarmedAndRearmsFromNewStart)
{
    // Times long enough that a busy machine does not let the timer expire
    // between arming it and the first look.
    Timer t;
    ASSERT_EQ(&t, t.init(250));
    ASSERT_GE(t.getTimer(), 0);
    const int fd = t.getTimer();
    EXPECT_EQ(fd, t.init(300)->getTimer()) << "a second init keeps the descriptor";

    const auto t0 = std::chrono::steady_clock::now();
    ASSERT_EQ(0, t.start());
    EXPECT_FALSE(t.isExpired(0));
    EXPECT_TRUE(t.isExpired(1000));
    EXPECT_GE(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(300));
    // Nobody reads the descriptor, so the expiry is still there...
    EXPECT_TRUE(t.isExpired(0));
    // ...until the timer is disarmed or armed again.
    ASSERT_EQ(0, t.stop());
    EXPECT_FALSE(t.isExpired(0));
    ASSERT_EQ(0, t.start());
    EXPECT_FALSE(t.isExpired(20));
    EXPECT_TRUE(t.isExpired(1000));
}

TEST(KeyTimer, TimeOutsWithFractionsOfASecondArm)
{
    // Whole seconds and the rest must be split, or arming is refused.
    for (long ms : {999L, 1000L, 1999L, 4000L}) {
        Timer t;
        t.init(ms);
        EXPECT_EQ(0, t.start()) << ms;
        EXPECT_FALSE(t.isExpired(0)) << ms;
        EXPECT_EQ(0, t.stop()) << ms;
    }
}

TEST(KeyTimerGroup, ReportsOnlyTheTimersThatExpired)
{
    Timer quick;
    Timer slow;
    Timer idle;  // no descriptor: never reported
    quick.init(30);
    slow.init(5000);
    TimerGroup group;
    group.add(quick);
    group.add(slow);
    group.add(idle);
    group.add(quick);

    EXPECT_TRUE(group.expired(0).empty());
    quick.start();
    slow.start();
    const std::set<Timer*>& first = group.expired(1000);
    EXPECT_EQ(std::set<Timer*>{&quick}, first);

    quick.stop();
    const std::set<Timer*>& second = group.expired(0);
    EXPECT_TRUE(second.empty()) << "the result of the last call is replaced";
    slow.stop();
}

}  // namespace
