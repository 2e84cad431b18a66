// The page thread on real threads: a stop at every moment of its life, the
// linger of a clean-up, the restart after a body ended by itself, the stop
// at exit, and pauses that a jump of the key's clock does not move.
#include "page_thread.h"

#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

long msSince(Clock::time_point from)
{
    return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - from).count());
}

// What a body saw: its loops, whether a sleep said stop, and its end.
struct Seen {
    std::atomic<int> loops{0};
    std::atomic<bool> toldToStop{false};
    std::atomic<bool> ended{false};
    std::atomic<bool> inWork{false};
    std::atomic<bool> releaseWork{true};
    long pauseMs = 10000;
};

void loopBody(PageThread* self, void* arg)
{
    Seen* seen = static_cast<Seen*>(arg);
    for (;;) {
        seen->inWork.store(true);
        while (!seen->releaseWork.load()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        seen->inWork.store(false);
        seen->loops.fetch_add(1);
        if (!self->sleepMs(seen->pauseMs)) {
            seen->toldToStop.store(true);
            break;
        }
    }
    seen->ended.store(true);
}

bool waitFor(const std::atomic<bool>& flag, long ms = 5000)
{
    const Clock::time_point from = Clock::now();
    while (!flag.load()) {
        if (msSince(from) > ms) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

TEST(PageThread, AStopBeforeAnyStartReturnsAtOnceAndAsksNothing)
{
    PageThread thread{"idle"};
    EXPECT_FALSE(thread.requestStop());
    thread.stop();
    thread.join();
    EXPECT_FALSE(thread.running());
    EXPECT_FALSE(thread.stopRequested());
}

// The thread is stopped in its 10 s pause, in the middle of its work (the
// stop is seen by the next pause, which then does not wait), twice in a row
// and from two threads at once: each ends it within a fraction of the pause.
TEST(PageThread, AStopAtAnyMomentEndsTheThreadWithoutWaitingItsPause)
{
    enum Moment { kSleeping, kWorking, kTwice, kTwoStoppers };
    for (Moment moment : {kSleeping, kWorking, kTwice, kTwoStoppers}) {
        SCOPED_TRACE(moment);
        Seen seen;
        seen.releaseWork.store(moment != kWorking);
        PageThread thread{"looper"};
        ASSERT_EQ(0, thread.start(loopBody, &seen));
        EXPECT_TRUE(thread.running());
        const Clock::time_point from = Clock::now();
        if (moment == kWorking) {
            ASSERT_TRUE(waitFor(seen.inWork));
            EXPECT_TRUE(thread.requestStop());
            EXPECT_FALSE(thread.requestStop()) << "asked once only";
            seen.releaseWork.store(true);
            thread.stop();
        } else {
            while (seen.loops.load() == 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            if (moment == kTwoStoppers) {
                std::thread other([&] { thread.stop(); });
                thread.stop();
                other.join();
            } else {
                thread.stop();
            }
            if (moment == kTwice) {
                thread.stop();
            }
        }
        EXPECT_LT(msSince(from), 2000);
        EXPECT_TRUE(seen.ended.load());
        EXPECT_TRUE(seen.toldToStop.load());
        EXPECT_EQ(1, seen.loops.load());
        EXPECT_FALSE(thread.running());
    }
}

TEST(PageThread, TheDestructorStopsAndJoinsARunningThread)
{
    Seen seen;
    const Clock::time_point from = Clock::now();
    {
        PageThread thread{"scoped"};
        ASSERT_EQ(0, thread.start(loopBody, &seen));
        while (seen.loops.load() == 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    EXPECT_TRUE(seen.ended.load()) << "the body had ended when the record went";
    EXPECT_LT(msSince(from), 2000);
}

// Paced pauses add up to their length; a body that ends by itself leaves
// running() and the record starts again.
TEST(PageThread, ABodyThatEndsByItselfIsJoinedByTheNextStart)
{
    struct Count {
        std::atomic<int> runs{0};
    } count;
    const PageThread::Body twoPauses = [](PageThread* self, void* arg) {
        self->sleepMs(60);
        self->sleepMs(60);
        static_cast<Count*>(arg)->runs.fetch_add(1);
    };
    PageThread thread{"twice"};
    for (int run = 1; run <= 3; ++run) {
        const Clock::time_point from = Clock::now();
        ASSERT_EQ(0, thread.start(twoPauses, &count));
        thread.join();
        EXPECT_GE(msSince(from), 120);
        EXPECT_FALSE(thread.running());
        EXPECT_EQ(run, count.runs.load());
        EXPECT_FALSE(thread.requestStop()) << "nothing runs to ask";
    }
}

// A clean-up that lingers (a picture that stays a while) ends early on a
// further stop, and lasts its time without one.
TEST(PageThread, ALingerEndsOnAFurtherStopOnly)
{
    struct Linger {
        std::atomic<bool> lingering{false};
        std::atomic<bool> whole{false};
        std::atomic<long> lingeredMs{0};
    };
    const PageThread::Body body = [](PageThread* self, void* arg) {
        Linger* linger = static_cast<Linger*>(arg);
        while (self->sleepMs(10000)) {
        }
        linger->lingering.store(true);
        const Clock::time_point from = Clock::now();
        linger->whole.store(self->lingerMs(300));
        linger->lingeredMs.store(msSince(from));
    };
    for (bool further : {false, true}) {
        SCOPED_TRACE(further);
        Linger linger;
        PageThread thread{"linger"};
        ASSERT_EQ(0, thread.start(body, &linger));
        EXPECT_TRUE(thread.requestStop());
        ASSERT_TRUE(waitFor(linger.lingering));
        if (further) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            EXPECT_FALSE(thread.requestStop()) << "asked before";
        }
        thread.join();
        EXPECT_EQ(!further, linger.whole.load());
        if (further) {
            EXPECT_LT(linger.lingeredMs.load(), 250);
        } else {
            EXPECT_GE(linger.lingeredMs.load(), 300);
        }
    }
}

// exit() with a page thread in its pause: the exit hook stops and joins it
// before the process ends, and a start after the hook is refused.
TEST(PageThreadDeathTest, ExitStopsAndJoinsARunningThread)
{
    const auto child = [] {
        static PageThread thread{"atexit"};
        static PageThread late{"late"};
        static Seen seen;
        const PageThread::Body body = [](PageThread* self, void* arg) {
            loopBody(self, arg);
            // At exit: a start of another thread is refused.
            const int refused = late.start([](PageThread*, void*) {}, nullptr);
            fprintf(stderr, "stopped at exit, a late start gives %d\n", refused);
        };
        if (thread.start(body, &seen) != 0) {
            _exit(3);
        }
        while (seen.loops.load() == 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        exit(0);
    };
    EXPECT_EXIT(child(), testing::ExitedWithCode(0), "stopped at exit, a late start gives 125");
}

}  // namespace

#if !defined(__SANITIZE_THREAD__) && !defined(__SANITIZE_ADDRESS__)
// The key sets its clock from the vehicle's: to the pauses that is a jump of
// the realtime clock between reading it and waiting. The test program's own
// clock_gettime shows the realtime clock an hour off (the sanitizers bring
// their own, so it stands only in the plain build).
namespace {
std::atomic<long> realtimeShiftS{0};
}  // namespace

extern "C" int clock_gettime(clockid_t clock, struct timespec* now)
{
    const int rc = static_cast<int>(syscall(SYS_clock_gettime, clock, now));
    if (rc == 0 && clock == CLOCK_REALTIME) {
        now->tv_sec += realtimeShiftS.load();
    }
    return rc;
}

namespace {

TEST(PageThread, APauseKeepsItsLengthWhenTheKeysClockJumps)
{
    const PageThread::Body pause = [](PageThread* self, void*) { self->sleepMs(300); };
    for (long shift : {3600L, -3600L}) {
        SCOPED_TRACE(shift);
        realtimeShiftS.store(shift);
        PageThread thread{"jump"};
        const Clock::time_point from = Clock::now();
        ASSERT_EQ(0, thread.start(pause, nullptr));
        std::atomic<bool> done{false};
        std::thread guard([&] {
            // Should the pause wait the hour, the test still ends.
            if (!waitFor(done, 5000)) {
                thread.requestStop();
            }
        });
        thread.join();
        const long took = msSince(from);
        done.store(true);
        guard.join();
        realtimeShiftS.store(0);
        EXPECT_GE(took, 300);
        EXPECT_LT(took, 2000);
    }
}

}  // namespace
#endif
