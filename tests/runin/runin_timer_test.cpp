// The run's one-shot timer against the stop of a run: a handler that arms
// the timer while the run is being stopped (a charging tick as the run is
// stopped) must neither fire after the stop nor leave the next run without
// a timer.
#include "runin_clock.h"
#include "runin_timer.h"

#include <gtest/gtest.h>

#include <dirent.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

namespace {

std::atomic<int> g_lateFired{0};
std::atomic<int> g_nextFired{0};

bool waitUntil(const std::function<bool()>& done)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// The process's threads, as the kernel lists them.
size_t taskCount()
{
    size_t n = 0;
    if (DIR* d = opendir("/proc/self/task")) {
        while (const dirent* e = readdir(d)) {
            n += e->d_name[0] != '.' ? 1 : 0;
        }
        closedir(d);
    }
    return n;
}

void lateTick()
{
    ++g_lateFired;
}

void nextRunTick()
{
    ++g_nextFired;
}

class RuninTimer : public ::testing::Test {
protected:
    void SetUp() override { runin_use_virtual_clock(nullptr); }
    void TearDown() override
    {
        runin_clock_stop();
        runin_stop_timer();
        runin_clock_resume();
        runin_use_real_clock();
    }
};

// runin_stop_run's order: the clock stops, the timer thread is taken and
// joined (while it may still be in a handler that arms), the clock resumes.
TEST_F(RuninTimer, AnArmDuringTheStopIsDroppedAndTheNextRunsTimerFires)
{
    runin_clock_stop();
    runin_stop_timer();
    const size_t threads = taskCount();
    // The handler's arm, after the timer thread was taken for joining.
    EXPECT_EQ(0, runin_arm_timer(300, lateTick));
    // Whatever it started has seen the stopped clock.
    ASSERT_TRUE(waitUntil([threads] { return taskCount() == threads; }));
    runin_clock_resume();

    ASSERT_EQ(0, runin_arm_timer(300, nextRunTick));
    EXPECT_TRUE(waitUntil([] { return g_nextFired.load() == 1; })) << "the next run's timer has no thread";
    EXPECT_TRUE(runin_sleep(3600));
    EXPECT_EQ(0, g_lateFired.load());
}

}  // namespace
