#include "ui_timer.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <numeric>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

void sleepMs(long ms)
{
    std::this_thread::sleep_for(milliseconds(ms));
}

int threadCount()
{
    DIR* d = opendir("/proc/self/task");
    if (d == nullptr) {
        return -1;
    }
    int n = 0;
    while (const dirent* e = readdir(d)) {
        if (e->d_name[0] != '.') {
            ++n;
        }
    }
    closedir(d);
    return n;
}

// Waits up to ten seconds for a condition that a timer's thread brings about.
bool waitFor(const std::function<bool()>& done)
{
    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(10);
    while (!done()) {
        if (Clock::now() >= deadline) {
            return done();
        }
        sleepMs(5);
    }
    return true;
}

// A thread leaves the task list a little after it ended, even after a join.
int settledThreadCount(int expected)
{
    waitFor([&] { return threadCount() == expected; });
    return threadCount();
}

// Records every call of a timer callback: when, and on which thread.
struct Probe {
    Clock::time_point t0 = Clock::now();
    long busyMs = 0;                        // time the callback takes
    std::function<void(int call)> action;  // run inside the callback
    std::mutex m;
    std::vector<long> times;
    std::vector<pthread_t> threads;

    int calls()
    {
        std::lock_guard<std::mutex> guard(m);
        return static_cast<int>(times.size());
    }
    std::vector<long> callTimes()
    {
        std::lock_guard<std::mutex> guard(m);
        return times;
    }
};

int probeCallback(void* arg)
{
    Probe* p = static_cast<Probe*>(arg);
    int call;
    {
        std::lock_guard<std::mutex> guard(p->m);
        p->times.push_back(
            static_cast<long>(std::chrono::duration_cast<milliseconds>(Clock::now() - p->t0).count()));
        p->threads.push_back(pthread_self());
        call = static_cast<int>(p->times.size());
    }
    if (p->busyMs > 0) {
        sleepMs(p->busyMs);
    }
    if (p->action) {
        p->action(call);
    }
    return 0;
}

// Slack for a busy test machine: lateness is allowed, earliness never.
constexpr long kLateMs = 1000;

// Stops a timer at the end of the scope it is declared in. A test declares it
// after the objects its callbacks use, so that the worker is gone before they
// are, also when an assertion ends the test early; the fixture's TearDown
// comes only after the test's own objects have been destroyed.
class StopAtScopeEnd {
public:
    explicit StopAtScopeEnd(ui_timer_t& t) : t_(t) {}
    ~StopAtScopeEnd()
    {
        if (t_.running.load() == 1) {
            t_.stop(&t_);
        }
    }
    StopAtScopeEnd(const StopAtScopeEnd&) = delete;
    StopAtScopeEnd& operator=(const StopAtScopeEnd&) = delete;

private:
    ui_timer_t& t_;
};

class UiTimerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A sanitizer runtime starts a helper thread with the first thread
        // of the process; have it running, and the first thread gone, before
        // counting.
        pid_t first = 0;
        std::thread([&first] { first = static_cast<pid_t>(syscall(SYS_gettid)); }).join();
        const std::string task = "/proc/self/task/" + std::to_string(first);
        ASSERT_TRUE(waitFor([&] { return access(task.c_str(), F_OK) != 0; }));
        baseline_ = threadCount();
        ASSERT_EQ(0, timer_setup(&timer_));
    }
    void TearDown() override
    {
        if (timer_.running.load() == 1) {
            timer_.stop(&timer_);
        }
        EXPECT_EQ(baseline_, settledThreadCount(baseline_)) << "every worker has ended";
    }

    ui_timer_t timer_{};
    int baseline_ = 0;
};

TEST_F(UiTimerTest, OneShotFiresOnceAndStaysExpiredUntilStopped)
{
    Probe probe;
    StopAtScopeEnd stopAtEnd(timer_);
    ASSERT_EQ(0, timer_.start(&timer_, 100, 0, probeCallback, &probe));
    ASSERT_TRUE(waitFor([&] { return probe.calls() >= 1; }));
    sleepMs(200);
    const std::vector<long> t = probe.callTimes();
    ASSERT_EQ(1u, t.size());
    EXPECT_FALSE(pthread_equal(probe.threads[0], pthread_self())) << "the worker thread calls back";
    EXPECT_GE(t[0], 100);  // never early, counted in whole milliseconds
    EXPECT_LE(t[0], 100 + kLateMs);

    // Expired: the worker is gone, yet the timer counts as running.
    EXPECT_EQ(baseline_, settledThreadCount(baseline_));
    EXPECT_EQ(1, timer_.running.load());
    EXPECT_EQ(0, timer_.refresh(&timer_));
    EXPECT_EQ(0, timer_.resetTimeout(&timer_, 20));
    sleepMs(100);
    EXPECT_EQ(1, probe.calls());

    EXPECT_EQ(0, timer_.stop(&timer_));
    EXPECT_EQ(-1, timer_.stop(&timer_));
    // Stopping clears the record but keeps callback and period.
    EXPECT_EQ(0, timer_.running.load());
    EXPECT_EQ(0, timer_.repeat.load());
    EXPECT_EQ(nullptr, timer_.argument.load());
    EXPECT_EQ(0, timer_.startTime.load());
    EXPECT_EQ(probeCallback, timer_.callback.load());
    EXPECT_EQ(20, timer_.timeout.load());
}

TEST_F(UiTimerTest, RepeatingTimerStartsEachPeriodWhenTheCallbackReturns)
{
    Probe probe;
    StopAtScopeEnd stopAtEnd(timer_);
    probe.busyMs = 50;
    ASSERT_EQ(0, timer_.start(&timer_, 100, 1, probeCallback, &probe));
    ASSERT_TRUE(waitFor([&] { return probe.calls() >= 5; }));
    ASSERT_EQ(0, timer_.stop(&timer_));
    const std::vector<long> t = probe.callTimes();
    EXPECT_GE(t[0], 100);  // never early, counted in whole milliseconds
    std::vector<long> gaps;
    for (size_t i = 1; i < t.size(); ++i) {
        gaps.push_back(t[i] - t[i - 1]);
        // 50 ms in the callback and a whole period after it
        EXPECT_GE(gaps.back(), 150) << "call " << i;
    }
    const long mean = std::accumulate(gaps.begin(), gaps.end(), 0L) / static_cast<long>(gaps.size());
    EXPECT_LE(mean, 150 + kLateMs);
    // After stop the callback does not run again.
    const int calls = probe.calls();
    sleepMs(200);
    EXPECT_EQ(calls, probe.calls());
}

TEST_F(UiTimerTest, RefreshAndResetTimeoutStartThePeriodAgain)
{
    // A period far longer than the gap between refreshes, so that a test
    // thread held up for a while still refreshes in time.
    Probe probe;
    StopAtScopeEnd stopAtEnd(timer_);
    ASSERT_EQ(0, timer_.start(&timer_, 1000, 1, probeCallback, &probe));
    for (int i = 0; i < 24; ++i) {
        sleepMs(50);
        ASSERT_EQ(0, timer_.refresh(&timer_));
    }
    EXPECT_EQ(0, probe.calls()) << "1200 ms of refreshes every 50 ms keep a 1000 ms timer from firing";

    const timespec before = timer_start_time(&timer_);
    probe.t0 = Clock::now();
    ASSERT_EQ(0, timer_.resetTimeout(&timer_, 100));
    const timespec after = timer_start_time(&timer_);
    EXPECT_GT(after.tv_sec * 1000000000LL + after.tv_nsec, before.tv_sec * 1000000000LL + before.tv_nsec);
    ASSERT_TRUE(waitFor([&] { return probe.calls() >= 1; }));
    const std::vector<long> t = probe.callTimes();
    EXPECT_GE(t[0], 100);  // never early, counted in whole milliseconds
    EXPECT_LE(t[0], 100 + kLateMs);
}

TEST_F(UiTimerTest, OperationsNeedARunningTimerAndARecord)
{
    EXPECT_EQ(-1, timer_.refresh(&timer_));
    EXPECT_EQ(-1, timer_.resetTimeout(&timer_, 100));
    EXPECT_EQ(-1, timer_.stop(&timer_));
    EXPECT_EQ(0, timer_.timeout.load()) << "a refused resetTimeout changes nothing";

    EXPECT_EQ(-1, timer_setup(nullptr));
    EXPECT_EQ(-1, timer_.start(nullptr, 10, 0, probeCallback, nullptr));
    EXPECT_EQ(-1, timer_.refresh(nullptr));
    EXPECT_EQ(-1, timer_.resetTimeout(nullptr, 10));
    EXPECT_EQ(-1, timer_.stop(nullptr));

    // A timer without callback still keeps its period.
    ASSERT_EQ(0, timer_.start(&timer_, 10, 1, nullptr, nullptr));
    sleepMs(50);
    EXPECT_EQ(0, timer_.stop(&timer_));
}

TEST_F(UiTimerTest, StartOnARunningTimerReplacesItAndLeavesOneWorker)
{
    Probe first;
    Probe second;
    StopAtScopeEnd stopAtEnd(timer_);
    ASSERT_EQ(0, timer_.start(&timer_, 30, 1, probeCallback, &first));
    ASSERT_TRUE(waitFor([&] { return first.calls() >= 2; }));
    ASSERT_EQ(0, timer_.start(&timer_, 40, 1, probeCallback, &second));
    EXPECT_EQ(baseline_ + 1, settledThreadCount(baseline_ + 1));
    const int firstCalls = first.calls();
    ASSERT_TRUE(waitFor([&] { return second.calls() >= 4; }));
    EXPECT_EQ(firstCalls, first.calls()) << "only the new callback runs";
    EXPECT_EQ(&second, timer_.argument.load());
    EXPECT_EQ(40, timer_.timeout.load());
    std::lock_guard<std::mutex> guard(second.m);
    for (pthread_t th : second.threads) {
        EXPECT_TRUE(pthread_equal(second.threads.front(), th));
    }
}

TEST_F(UiTimerTest, CallbackMayStopItsOwnTimer)
{
    Probe probe;
    std::atomic<int> stopResult{1};
    StopAtScopeEnd stopAtEnd(timer_);
    probe.action = [&](int call) {
        if (call == 3) {
            stopResult = timer_.stop(&timer_);
        }
    };
    ASSERT_EQ(0, timer_.start(&timer_, 30, 1, probeCallback, &probe));
    ASSERT_TRUE(waitFor([&] { return stopResult.load() != 1; }));
    sleepMs(100);
    EXPECT_EQ(0, stopResult.load());
    EXPECT_EQ(3, probe.calls());
    EXPECT_EQ(0, timer_.running.load());
    EXPECT_EQ(baseline_, settledThreadCount(baseline_)) << "the worker let go of itself and ended";
    EXPECT_EQ(-1, timer_.stop(&timer_));

    // The same record starts again as usual.
    Probe again;
    StopAtScopeEnd stopAgainAtEnd(timer_);
    ASSERT_EQ(0, timer_.start(&timer_, 30, 0, probeCallback, &again));
    EXPECT_TRUE(waitFor([&] { return again.calls() == 1; }));
    EXPECT_EQ(0, timer_.stop(&timer_));
}

TEST_F(UiTimerTest, CallbackMayRestartItsOwnTimerWithNewSettings)
{
    struct Case {
        uint8_t oldRepeat;
        uint8_t newRepeat;
        bool stopFirst;  // the callback stops its timer before starting it
    } cases[] = {{1, 1, false}, {0, 0, false}, {0, 1, false}, {1, 0, false}, {1, 1, true}, {0, 0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "repeat " << int(c.oldRepeat) << " then " << int(c.newRepeat)
                                        << (c.stopFirst ? " after stop" : ""));
        Probe first;
        Probe second;
        std::atomic<int> startResult{1};
        StopAtScopeEnd stopAtEnd(timer_);
        first.action = [&](int) {
            if (c.stopFirst && timer_.stop(&timer_) != 0) {
                return;
            }
            startResult = timer_.start(&timer_, 40, c.newRepeat, probeCallback, &second);
        };
        ASSERT_EQ(0, timer_.start(&timer_, 30, c.oldRepeat, probeCallback, &first));
        ASSERT_TRUE(waitFor([&] { return startResult.load() != 1; }));
        EXPECT_EQ(0, startResult.load());
        if (c.newRepeat != 0) {
            EXPECT_TRUE(waitFor([&] { return second.calls() >= 3; }));
            EXPECT_EQ(baseline_ + 1, settledThreadCount(baseline_ + 1)) << "one worker only";
        } else {
            EXPECT_TRUE(waitFor([&] { return second.calls() >= 1; }));
            sleepMs(150);
            EXPECT_EQ(1, second.calls()) << "runs once more with the new settings";
            EXPECT_EQ(baseline_, settledThreadCount(baseline_));
        }
        EXPECT_EQ(1, first.calls()) << "the old settings are gone";
        EXPECT_EQ(0, timer_.stop(&timer_));
        const int calls = second.calls();
        sleepMs(100);
        EXPECT_EQ(calls, second.calls());
        EXPECT_EQ(baseline_, settledThreadCount(baseline_));
    }
}

TEST_F(UiTimerTest, SetupOfARunningTimerStopsItsWorker)
{
    Probe probe;
    StopAtScopeEnd stopAtEnd(timer_);
    ASSERT_EQ(0, timer_.start(&timer_, 20, 1, probeCallback, &probe));
    sleepMs(60);
    ASSERT_EQ(0, timer_setup(&timer_));
    EXPECT_EQ(0, timer_.running.load());
    EXPECT_EQ(baseline_, settledThreadCount(baseline_));
    const int calls = probe.calls();
    sleepMs(100);
    EXPECT_EQ(calls, probe.calls());

    // The usual set-up-then-start of a timer that may still run.
    Probe again;
    StopAtScopeEnd stopAgainAtEnd(timer_);
    ASSERT_EQ(0, timer_.start(&timer_, 20, 1, probeCallback, &again));
    ASSERT_EQ(0, timer_setup(&timer_));
    ASSERT_EQ(0, timer_.start(&timer_, 20, 1, probeCallback, &again));
    EXPECT_EQ(baseline_ + 1, settledThreadCount(baseline_ + 1));
}

}  // namespace
