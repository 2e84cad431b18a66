// The event loop's time-outs, idle callbacks and loop control.
#include "ui_harness.h"

#include <pthread.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

using namespace keytest::ui;

namespace {

// Checks when the event loop runs queued time-outs and idle callbacks, in which order and on which
// thread, and how its alive flag follows start and stop. Callbacks report through record(), which
// appends to static lists under one mutex; a test queues work, drives passes by hand or through
// the pump helpers, then compares the list with the order it expects. SetUp empties the recorded
// arguments only, so a test that reads the thread list has to clear that list itself.
class Loop : public UiTest {
public:
    void SetUp() override
    {
        UiTest::SetUp();
        std::lock_guard<std::mutex> g(mutex);
        ran.clear();
    }

    // Static, with the plain int(int) shape of a time-out callback, so tests can queue it
    // directly; that is why the lists it fills are static too. Both lists grow under one lock and
    // so gain their entries in pairs.
    static int record(int arg)
    {
        std::lock_guard<std::mutex> g(mutex);
        ran.push_back(arg);
        threads.push_back(pthread_self());
        return 0;
    }

    // Takes the same non-recursive mutex as record(), so neither may be called by a thread that
    // already holds it.
    size_t ranCount()
    {
        std::lock_guard<std::mutex> g(mutex);
        return ran.size();
    }

    static std::mutex mutex;
    static std::vector<int> ran;
    static std::vector<pthread_t> threads;
};

std::mutex Loop::mutex;
std::vector<int> Loop::ran;
std::vector<pthread_t> Loop::threads;

TEST_F(Loop, DueTimeoutsRunInDueOrderFirstQueuedFirstOnTies)
{
    // Delays far apart, so that the order stands even when this thread is
    // held up between two of the calls.
    int ids[4] = {};
    lite_enqueue_window_timeout(200, record, 1, &ids[0]);
    lite_enqueue_window_timeout(100, record, 2, &ids[1]);
    lite_enqueue_window_timeout(100, record, 3, &ids[2]);
    lite_enqueue_window_timeout(0, record, 4, &ids[3]);
    // Sleeping past the longest delay makes all four due before the single pass, so the order
    // comes from the due times alone: 4 at 0 ms, 2 and 3 tied at 100 ms, 1 at 200 ms.
    usleep(250000);
    lite_window_event_loop_non_cyclic(nullptr, 0);
    EXPECT_EQ((std::vector<int>{4, 2, 3, 1}), ran);
    for (int i = 0; i < 4; ++i) {
        EXPECT_GT(ids[i], 0);
        for (int j = 0; j < i; ++j) {
            EXPECT_NE(ids[i], ids[j]);
        }
    }
}

TEST_F(Loop, TimeoutNeverRunsEarly)
{
    struct timespec t0;
    // Read before queueing, so the measured span contains the whole delay. Read afterwards, a
    // time-out that ran on time could measure a little under 60 ms.
    clock_gettime(CLOCK_MONOTONIC, &t0);
    lite_enqueue_window_timeout(60, record, 1, nullptr);
    ASSERT_TRUE(pumpUntil(nullptr, [&] { return ranCount() == 1; }));
    struct timespec t1;
    clock_gettime(CLOCK_MONOTONIC, &t1);
    // The nanosecond difference may be negative and the seconds make up for it: from 1.98 s to
    // 2.05 s gives 1000 - 930 = 70 ms.
    const double ms = (t1.tv_sec - t0.tv_sec) * 1e3 + (t1.tv_nsec - t0.tv_nsec) / 1e6;
    EXPECT_GE(ms, 60.0);
}

TEST_F(Loop, TimeoutsQueuedFromFourThreadsAtOnceEachRunOnceOnTheLoopThread)
{
    constexpr int kThreads = 4;
    constexpr int kEach = 200;
    std::atomic<bool> go{false};
    std::vector<std::thread> producers;
    std::vector<std::vector<int>> ids(kThreads);
    for (int t = 0; t < kThreads; ++t) {
        producers.emplace_back([&, t] {
            // Holds each producer until the gate opens, so that their calls overlap instead of
            // following thread creation one by one.
            while (!go.load()) {
            }
            for (int i = 0; i < kEach; ++i) {
                int id = 0;
                // arg / 1000 names the stream (thread and delay), arg % 1000 the order in it.
                const int delay = (i % 3) * 5;
                // For t = 2 and i = 4 the delay is 5 and the argument 205004: stream 205, position
                // 4. Positions stay below 1000 and delay * 1000 below 100000, so no two calls
                // share an argument.
                lite_enqueue_window_timeout(delay, record, t * 100000 + delay * 1000 + i, &id);
                // Each thread appends to its own inner vector, and the outer one already has its
                // full size, so no lock is needed; the lists are read after the joins.
                ids[t].push_back(id);
            }
        });
    }
    go.store(true);
    const pthread_t loopThread = pthread_self();
    // Drops the thread ids left by earlier tests before pumping starts, as they are no evidence
    // about this loop.
    threads.clear();
    ASSERT_TRUE(pumpUntil(nullptr, [&] { return ranCount() == kThreads * kEach; }));
    for (auto& p : producers) {
        p.join();
    }
    // The wait above ends as soon as 800 runs are counted; pumping on gives a wrongly repeated
    // time-out the chance to show up.
    pumpFor(nullptr, 30);

    // Held to the end of the test, so nothing below may pump or call ranCount().
    std::lock_guard<std::mutex> g(mutex);
    ASSERT_EQ(static_cast<size_t>(kThreads * kEach), ran.size());
    // Sorts a copy, because the stream check below needs the order in which the callbacks ran.
    // Once sorted, equal arguments stand side by side.
    std::vector<int> sorted = ran;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_TRUE(std::adjacent_find(sorted.begin(), sorted.end()) == sorted.end()) << "a time-out ran twice";
    for (pthread_t th : threads) {
        EXPECT_TRUE(pthread_equal(th, loopThread));
    }
    // Same thread, same delay: queued later, due no earlier, so never run earlier.
    std::map<int, int> lastOfStream;
    for (int v : ran) {
        const int stream = v / 1000;
        auto it = lastOfStream.find(stream);
        if (it != lastOfStream.end()) {
            EXPECT_LT(it->second, v) << "stream " << stream << " ran out of order";
        }
        lastOfStream[stream] = v;
    }
    std::vector<int> allIds;
    for (auto& v : ids) {
        allIds.insert(allIds.end(), v.begin(), v.end());
    }
    std::sort(allIds.begin(), allIds.end());
    EXPECT_TRUE(std::adjacent_find(allIds.begin(), allIds.end()) == allIds.end()) << "an id was given twice";
    // The list is sorted, so a positive first id means that all of them are positive.
    EXPECT_GT(allIds.front(), 0);
}

TEST_F(Loop, RemoveSucceedsOnlyForAPendingTimeout)
{
    int done = 0;
    int pending = 0;
    lite_enqueue_window_timeout(0, record, 1, &done);
    // Ten seconds away, so it is still pending when the first time-out has run.
    lite_enqueue_window_timeout(10000, record, 2, &pending);
    ASSERT_TRUE(pumpUntil(nullptr, [&] { return ranCount() == 1; }));

    // An id stops being known once its time-out has run or been removed, while a negative id is
    // refused as an invalid argument.
    EXPECT_EQ(DFB_IDNOTFOUND, lite_remove_window_timeout(done));
    EXPECT_EQ(DFB_OK, lite_remove_window_timeout(pending));
    EXPECT_EQ(DFB_IDNOTFOUND, lite_remove_window_timeout(pending));
    EXPECT_EQ(DFB_INVARG, lite_remove_window_timeout(-1));
    EXPECT_EQ(DFB_INVARG, lite_remove_window_timeout(-2));
    EXPECT_EQ(DFB_IDNOTFOUND, lite_remove_window_timeout(pending + 1000));
}

// A global, because a lambda converted to a plain function pointer cannot capture a local id.
int gLaterId = 0;

TEST_F(Loop, CallbackRemovingADueTimeoutOfTheSamePassStopsIt)
{
    lite_enqueue_window_timeout(
        0,
        [](int) {
            record(1);
            return static_cast<int>(lite_remove_window_timeout(gLaterId));
        },
        0, nullptr);
    // Queued second with the same delay, so it comes after the removing callback, and gLaterId is
    // filled in before any pass runs.
    lite_enqueue_window_timeout(0, record, 2, &gLaterId);
    lite_window_event_loop_non_cyclic(nullptr, 0);
    // Pumps on to show that the removed time-out is not merely put off to a later pass.
    pumpFor(nullptr, 20);
    EXPECT_EQ((std::vector<int>{1}), ran);
}

int recordIdle(void* data)
{
    // The pointer carries a number, not an address; going through intptr_t makes the narrowing to
    // int legal where pointers are wider.
    return Loop::record(static_cast<int>(reinterpret_cast<intptr_t>(data)));
}

// Queues a time-out due at once and an idle callback, both recording arg.
void queueBoth(int arg)
{
    lite_enqueue_window_timeout(0, Loop::record, arg, nullptr);
    lite_enqueue_idle_callback(recordIdle, reinterpret_cast<void*>(static_cast<intptr_t>(arg)), nullptr);
}

TEST_F(Loop, WorkQueuedInsideACallbackRunsInALaterPass)
{
    lite_enqueue_window_timeout(
        0,
        [](int) {
            record(1);
            queueBoth(2);
            return 0;
        },
        0, nullptr);
    lite_window_event_loop_non_cyclic(nullptr, 0);
    // Both pieces of work numbered 2 are already due here, yet must wait for the next pass. They
    // record the same number, so their order relative to each other is not checked.
    EXPECT_EQ((std::vector<int>{1}), ran);
    lite_window_event_loop_non_cyclic(nullptr, 0);
    EXPECT_EQ((std::vector<int>{1, 2, 2}), ran);

    // The same for work queued by a touch handler: the pass that dispatches
    // the touch does not run it too.
    LiteWindow* w = window(0, 0, 240, 320);
    w->box->OnButtonDown = [](LiteBox*, int, int, DFBInputDeviceButtonIdentifier) {
        record(3);
        queueBoth(4);
        return 1;
    };
    ASSERT_TRUE(touch(w, Touch::Down, 10, 10));
    ASSERT_TRUE(settle(w));
    lite_window_event_loop_non_cyclic(w, 0);
    EXPECT_EQ((std::vector<int>{1, 2, 2, 3}), ran);
    lite_window_event_loop_non_cyclic(w, 0);
    EXPECT_EQ((std::vector<int>{1, 2, 2, 3, 4, 4}), ran);
}

TEST_F(Loop, NonCyclicPassWithNothingDueReturnsAtOnce)
{
    int id = 0;
    // Something is pending but far from due, so a pass that waited for the next time-out would be
    // noticed.
    lite_enqueue_window_timeout(10000, record, 1, &id);
    struct timespec t0;
    clock_gettime(CLOCK_MONOTONIC, &t0);
    for (int i = 0; i < 100; ++i) {
        lite_window_event_loop_non_cyclic(nullptr, 0);
    }
    struct timespec t1;
    clock_gettime(CLOCK_MONOTONIC, &t1);
    const long ms = (t1.tv_sec - t0.tv_sec) * 1000 + (t1.tv_nsec - t0.tv_nsec) / 1000000;
    // A hundred passes that each waited as long as a loop waits at most
    // (50 ms) would take five seconds.
    EXPECT_LT(ms, 2500);
    EXPECT_EQ(0u, ranCount());
    // Leaves the 20 ms time-out below as the only one this test has queued.
    EXPECT_EQ(DFB_OK, lite_remove_window_timeout(id));

    // With a timeout the pass waits for the next due time-out and runs it.
    lite_enqueue_window_timeout(20, record, 2, nullptr);
    lite_window_event_loop_non_cyclic(nullptr, 500);
    EXPECT_EQ((std::vector<int>{2}), ran);
}

// State of one self-renewing idle callback. It is passed by raw pointer, so it must outlive the
// last queued call.
struct Stepper {
    int steps = 0;
    int id = 0;
};

// An idle callback runs once per queueing, so this one queues itself again after runs 1 and 2,
// storing the new id each time. Run 3 sets id to 0 to mark the end.
int step(void* data)
{
    Stepper* s = static_cast<Stepper*>(data);
    if (++s->steps < 3) {
        lite_enqueue_idle_callback(step, s, &s->id);
    } else {
        s->id = 0;
    }
    return 0;
}

TEST_F(Loop, IdleCallbacksRunOncePerPassAndStopWhenRemoved)
{
    Stepper s;
    ASSERT_EQ(DFB_OK, lite_enqueue_idle_callback(step, &s, &s.id));
    EXPECT_NE(0, s.id);
    lite_window_event_loop_non_cyclic(nullptr, 0);
    EXPECT_EQ(1, s.steps);
    lite_window_event_loop_non_cyclic(nullptr, 0);
    EXPECT_EQ(2, s.steps);
    lite_window_event_loop_non_cyclic(nullptr, 0);
    // A fourth pass, which must find nothing queued: steps stays at 3.
    lite_window_event_loop_non_cyclic(nullptr, 0);
    EXPECT_EQ(3, s.steps);
    EXPECT_EQ(0, s.id);

    Stepper stopped;
    ASSERT_EQ(DFB_OK, lite_enqueue_idle_callback(step, &stopped, &stopped.id));
    EXPECT_EQ(DFB_OK, lite_remove_idle_callback(stopped.id));
    EXPECT_EQ(DFB_IDNOTFOUND, lite_remove_idle_callback(stopped.id));
    lite_window_event_loop_non_cyclic(nullptr, 0);
    EXPECT_EQ(0, stopped.steps);
}

TEST_F(Loop, LoopIsAliveFromStartUntilStop)
{
    EXPECT_EQ(0, prvlite_get_event_loop_alive());
    LiteWindow* w = window(0, 0, 240, 320);
    start_lite_window_event_loop(w);
    EXPECT_NE(0, prvlite_get_event_loop_alive());
    stop_lite_window_event_loop(w);
    EXPECT_EQ(0, prvlite_get_event_loop_alive());
}

TEST_F(Loop, CyclicLoopRunsTimeoutsFromOtherThreadsUntilStopped)
{
    LiteWindow* w = window(0, 0, 240, 320);
    // Starts at -1, which is neither alive nor stopped, so a value never stored would fail the
    // check.
    std::atomic<int> aliveInside{-1};
    std::thread other([&] {
        // Waits for the main thread to enter the loop, so that both time-outs are queued from
        // outside while it is running.
        waitUntil([] { return prvlite_get_event_loop_alive() != 0; });
        aliveInside.store(prvlite_get_event_loop_alive());
        lite_enqueue_window_timeout(0, record, 7, nullptr);
        lite_enqueue_window_timeout(
            30,
            [](int) {
                record(8);
                // Stops the loop from inside one of its own callbacks. The 30 ms delay puts this
                // after the time-out recording 7.
                return static_cast<int>(stop_lite_window_event_loop(nullptr));
            },
            0, nullptr);
    });
    // Blocks until the callback above stops the loop; only then can the other thread be joined and
    // the list compared.
    lite_window_event_loop(w, 0);
    other.join();
    EXPECT_EQ(1, aliveInside.load());
    EXPECT_EQ((std::vector<int>{7, 8}), ran);
    EXPECT_EQ(0, prvlite_get_event_loop_alive());

    // With a timeout the loop ends by itself.
    lite_window_event_loop(w, 30);
    EXPECT_EQ(0, prvlite_get_event_loop_alive());
}

}  // namespace
