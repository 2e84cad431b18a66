/*
 * Checks that supervised threads feed the watchdog only while their calls keep within budget, and
 * that stopping them waits for the call in progress, releases the handler once and leaves the
 * thread joinable once. The tests start threads on a function held at a gate, so they decide when
 * a call ends. A counting factory wraps the real handlers and shows how far a stop has got. Most
 * checks call the watchdog by hand, so budgets run down per check and not by the clock; the last
 * test runs the real supervisor loop instead.
 */
#include "temp_board.h"
#include "thread_handler_api.h"
#include "thread_handler_factory.h"
#include "thread_handler_system.h"
#include "watchdog_handler.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <errno.h>
#include <memory>
#include <mutex>
#include <thread>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

// A handler that tells the test when a stop has reached it, just before the
// stop waits for the call in progress.
class ReportingHandler final : public threads::IThreadHandler {
public:
    // Keeps a reference to the counter, so the factory that owns it must outlive the handler.
    ReportingHandler(threads::IThreadHandler* real, std::atomic<int>& stopsBegun)
        : real(real), stopsBegun_(stopsBegun)
    {
    }
    unsigned getCyclicTimeInUs() override { return real->getCyclicTimeInUs(); }
    void setCyclicTimeInUs(unsigned us) override { real->setCyclicTimeInUs(us); }
    unsigned getMaxDurationTimeInSec() override { return real->getMaxDurationTimeInSec(); }
    void setMaxDurationTimeInSec(unsigned sec) override { real->setMaxDurationTimeInSec(sec); }
    unsigned long getThreadId() override { return real->getThreadId(); }
    void setThreadId(unsigned long id) override { real->setThreadId(id); }
    bool isThreadStopped() override { return real->isThreadStopped(); }
    void stopThread() override
    {
        // Counted before forwarding, because the real stop may block until the call ends; a test
        // that sees the count rise knows the stop is under way.
        stopsBegun_.fetch_add(1);
        real->stopThread();
    }
    void runThreadFunc(void* arg) override { real->runThreadFunc(arg); }
    // The loop runs on the real handler, so calls that handler makes on itself do not come back
    // through this wrapper.
    void exec(void* arg) override { real->exec(arg); }
    void setThreadFunc(void* (*fn)(void*)) override { real->setThreadFunc(fn); }

    // Public so that the factory can unwrap it; the wrapper does not delete it.
    threads::IThreadHandler* const real;

private:
    std::atomic<int>& stopsBegun_;
};

// Counts what the registry creates and releases, to show that every handler
// is released exactly once and never while its thread may still use it.
class CountingFactory : public threads::AbstractThreadHandlerFactory {
public:
    threads::IThreadHandler* createThreadHandlerInstance(threads::IWatchdogHandler& wd) override
    {
        ++created;
        return new ReportingHandler(real.createThreadHandlerInstance(wd), stopsBegun);
    }
    void deleteThreadHandlerInstance(threads::IThreadHandler* h) override
    {
        ++deleted;
        // The cast holds because this factory hands out nothing but ReportingHandler objects. The
        // real handler goes back to the factory that made it before its wrapper is deleted.
        ReportingHandler* reporting = static_cast<ReportingHandler*>(h);
        real.deleteThreadHandlerInstance(reporting->real);
        delete reporting;
    }
    std::atomic<int> created{0};
    std::atomic<int> deleted{0};
    std::atomic<int> stopsBegun{0};

private:
    threads::ThreadHandlerFactory real;
};

// A thread function the test holds inside its call until it lets go.
struct Gate {
    std::mutex m;
    std::condition_variable cv;
    // Open from the start: a gate that no test closes lets calls pass straight through.
    bool open = true;
    std::atomic<int> calls{0};
    std::atomic<int> finished{0};
    std::atomic<bool> inCall{false};

    // Holds only calls that have not yet passed the wait in run(); one already past it still
    // finishes.
    void close()
    {
        std::lock_guard<std::mutex> l(m);
        open = false;
    }
    void release()
    {
        std::lock_guard<std::mutex> l(m);
        open = true;
        cv.notify_all();
    }
    // The thread function itself, with the gate as its argument. calls goes up on entry and
    // finished just before the return, so a call that was cut off would leave calls one ahead of
    // finished.
    static void* run(void* p)
    {
        Gate* g = static_cast<Gate*>(p);
        g->calls.fetch_add(1);
        g->inCall = true;
        {
            std::unique_lock<std::mutex> l(g->m);
            // The predicate lets a call through at once when release() came before the wait, and
            // sends spurious wake-ups back to waiting.
            g->cv.wait(l, [g] { return g->open; });
        }
        g->inCall = false;
        g->finished.fetch_add(1);
        return nullptr;
    }
};

// Polls about every millisecond. The predicate runs before the clock is looked at, so it is tried
// at least once, and one that sleeps itself can stretch the wait past the limit.
template <typename Pred>
bool waitFor(Pred pred, std::chrono::milliseconds limit = 5000ms)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!pred()) {
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

// Number of feeds so far, one byte each: a file holding "111" gives 3. Any other character fails
// the test but is still counted.
size_t feeds(const keytest::TempBoard& board)
{
    const std::string w = board.read("/dev/watchdog");
    for (char c : w) {
        EXPECT_EQ('1', c);
    }
    return w.size();
}

// A registry on its own factory and watchdog, ready for threads.
struct SystemParts {
    SystemParts()
    {
        watchdog.setKickDogFunc(watchdogFunc);
        sys.init(&factory, &watchdog);
    }
    // Runs before any member is destroyed, so the threads are stopped while the factory and
    // watchdog still exist. Those two are also declared ahead of sys and therefore outlive it.
    ~SystemParts() { sys.deinit(); }

    CountingFactory factory;
    threads::WatchdogHandler watchdog;
    threads::ThreadHandlerSystem sys;
};

class ThreadSystem : public ::testing::Test {
protected:
    // Declared before parts so that the board is still there while the system shuts down.
    keytest::TempBoard board;
    SystemParts parts;
    CountingFactory& factory = parts.factory;
    threads::WatchdogHandler& watchdog = parts.watchdog;
    threads::ThreadHandlerSystem& sys = parts.sys;
};

TEST_F(ThreadSystem, OverrunningCallStopsTheFeedingUntilItReturns)
{
    Gate gate;
    gate.close();
    // Two seconds of budget and a pause of 1000 microseconds between calls. The gate is closed
    // beforehand, so the first call is certain to hang.
    const unsigned long tid = sys.startThread(Gate::run, &gate, 2, 1000);
    ASSERT_NE(0ul, tid);
    ASSERT_TRUE(waitFor([&] { return gate.inCall.load(); }));

    watchdog.checkThreads();
    EXPECT_EQ(1u, feeds(board)) << "two seconds of budget left at the first check";
    // The first check fed with budget left. These four use it up, so the count has to stay at 1
    // after five checks in all.
    for (int i = 0; i < 4; ++i) {
        watchdog.checkThreads();
    }
    EXPECT_EQ(1u, feeds(board)) << "no feeding while the call overruns";

    gate.release();
    // Either sign shows that the held call is over: its budget entry is gone during the pause, or
    // the next call has already begun.
    ASSERT_TRUE(waitFor([&] { return watchdog.getNumOfMonitoredThreads() == 0 || gate.calls > 1; }));
    gate.close();
    ASSERT_TRUE(waitFor([&] { return gate.inCall.load() && gate.calls > 1; }));
    // A new call began with a fresh budget: the next check feeds again.
    watchdog.checkThreads();
    EXPECT_EQ(2u, feeds(board));
    // Has to come before the stop, which waits for the call in progress and would hang on a closed
    // gate.
    gate.release();
    EXPECT_EQ(0, sys.stopThreadBlocking(tid));
}

TEST_F(ThreadSystem, CyclicTimeZeroCallsOnceAndStaysRegistered)
{
    Gate gate;
    const unsigned long tid = sys.startThread(Gate::run, &gate, 2, 0);
    ASSERT_NE(0ul, tid);
    ASSERT_TRUE(waitFor([&] { return gate.finished.load() == 1; }));
    // Gives a wrongly repeated call time to show up before the count is read.
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(1, gate.calls.load());
    EXPECT_EQ(1u, sys.getNumOfThreads());
    EXPECT_EQ(0, sys.stopThreadBlocking(tid));
    EXPECT_EQ(0u, sys.getNumOfThreads());
    EXPECT_EQ(1, factory.deleted.load());
}

TEST_F(ThreadSystem, StopWaitsForTheCallInProgressAndNoCallFollows)
{
    Gate gate;
    gate.close();
    // The budget of 10 leaves room for the hold, and the pause of 100 microseconds means a further
    // call would follow quickly if the stop did not prevent it.
    const unsigned long tid = sys.startThread(Gate::run, &gate, 10, 100);
    ASSERT_TRUE(waitFor([&] { return gate.inCall.load(); }));
    std::atomic<bool> stopped{false};
    std::thread stopper([&] {
        sys.stopThread(tid);
        stopped = true;
    });
    // Cannot prove that the stop blocks for good, but gives one that returns too early the time to
    // be noticed.
    std::this_thread::sleep_for(50ms);
    EXPECT_FALSE(stopped.load()) << "stop must wait for the call to end";
    gate.release();
    stopper.join();
    EXPECT_EQ(gate.calls.load(), gate.finished.load()) << "the call ran to its end";
    // Read after the stop has returned; the same number after the joins shows that no call slipped
    // in between.
    const int callsAtStop = gate.calls.load();
    EXPECT_EQ(0u, watchdog.getNumOfMonitoredThreads()) << "no budget entry left behind";
    EXPECT_EQ(0u, sys.getNumOfThreads());

    // The stopped and removed thread can still be joined, but only once.
    EXPECT_EQ(0, sys.stopThreadBlocking(tid));
    EXPECT_EQ(ESRCH, sys.stopThreadBlocking(tid));
    EXPECT_EQ(callsAtStop, gate.calls.load());
    EXPECT_EQ(1, factory.deleted.load());
}

// A supervised call that starts or stops threads while it is itself being
// stopped, by another caller or by itself. Every stop must still wait for the
// call to end and release the handler once; none may wait on the call
// forever.
struct NestedCall {
    enum Action { StartAThread, StopAnotherThread, StopItself, StopItselfBlocking };

    NestedCall(threads::ThreadHandlerSystem* sys, Action action) : sys(sys), action(action) {}

    threads::ThreadHandlerSystem* const sys;
    const Action action;
    // Id of the second thread, 0 while there is none. The test sets it for StopAnotherThread and
    // the call sets it for StartAThread; in that case the test reads it only after done, which is
    // stored later.
    unsigned long other = 0;
    // The thread the call stops.
    std::unique_ptr<Gate> idle;
    Gate gate;
    std::atomic<int> calls{0};
    std::atomic<bool> inCall{false};
    std::atomic<bool> done{false};
    std::atomic<bool> outsideDone{false};
    // Starts at -1, which is neither success nor an errno value, so a result that was never stored
    // stands out.
    std::atomic<int> selfBlockingResult{-1};

    static void* run(void* p)
    {
        NestedCall* n = static_cast<NestedCall*>(p);
        // Only the first call acts. Later cycles return at once but are still counted, which lets
        // the test see a call made after the stop.
        if (n->calls.fetch_add(1) != 0) {
            return nullptr;
        }
        n->inCall = true;
        // Holds the call until the test has its outside stop under way, so that the nested action
        // overlaps with it.
        Gate::run(&n->gate);
        // The system's thread ids are pthread_t values, so the call can name its own thread
        // without being told its id.
        const unsigned long self = static_cast<unsigned long>(pthread_self());
        switch (n->action) {
        case StartAThread:
            // The new thread shares the gate, which is open by now, so its call runs through; with
            // cyclic time 0 it is called once.
            n->other = n->sys->startThread(Gate::run, &n->gate, 2, 0);
            break;
        case StopAnotherThread:
            n->sys->stopThread(n->other);
            break;
        case StopItself:
            n->sys->stopThread(self);
            break;
        case StopItselfBlocking:
            n->selfBlockingResult = n->sys->stopThreadBlocking(self);
            break;
        }
        n->done = true;
        return nullptr;
    }
};

TEST_F(ThreadSystem, CallsStartingAndStoppingThreadsWhileTheirOwnThreadIsStopped)
{
    enum Outside { Nobody, StopsIt, Deinits };
    const struct {
        const char* name;
        NestedCall::Action action;
        Outside outside;
    } cases[] = {
        {"starts a thread, stopped from outside", NestedCall::StartAThread, StopsIt},
        {"stops another thread, stopped from outside", NestedCall::StopAnotherThread, StopsIt},
        {"stops itself, stopped from outside too", NestedCall::StopItself, StopsIt},
        {"stops itself", NestedCall::StopItself, Nobody},
        {"stops itself and asks to join itself", NestedCall::StopItselfBlocking, Nobody},
        {"starts a thread while the system is deinitialised", NestedCall::StartAThread, Deinits},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case on a system of its own: threads found deadlocked are
        // left there with it, and the next case runs on.
        SystemParts* p = new SystemParts;
        NestedCall* n = new NestedCall(&p->sys, c.action);
        n->gate.close();
        if (c.action == NestedCall::StopAnotherThread) {
            n->idle = std::make_unique<Gate>();
            n->other = p->sys.startThread(Gate::run, n->idle.get(), 2, 1000);
            ASSERT_NE(0ul, n->other);
        }
        const unsigned long tid = p->sys.startThread(NestedCall::run, n, 10, 1000);
        ASSERT_NE(0ul, tid);
        ASSERT_TRUE(waitFor([&] { return n->inCall.load(); }));

        // Without an outside caller there is nothing to wait for, so its part counts as done from
        // the start.
        n->outsideDone = c.outside == Nobody;
        std::thread outsider;
        if (c.outside != Nobody) {
            // The loop's case is copied in as outside, because a thread left behind after a
            // deadlock may outlive this iteration.
            outsider = std::thread([n, tid, outside = c.outside] {
                if (outside == StopsIt) {
                    n->sys->stopThread(tid);
                } else {
                    n->sys->deinit();
                }
                n->outsideDone = true;
            });
            // The outside stop has reached the handler and waits for the call.
            ASSERT_TRUE(waitFor([&] { return p->factory.stopsBegun.load() > 0; }));
        }
        // From here the nested action runs against a stop that is already waiting for this very
        // call, the situation in which a lock held across the wait would deadlock.
        n->gate.release();
        if (!waitFor([&] { return n->done.load() && n->outsideDone.load(); }, 10000ms)) {
            // Destroying a joinable std::thread ends the process, so a stuck one is detached. p
            // and n are left allocated because the stuck threads still use them.
            if (outsider.joinable()) {
                outsider.detach();
            }
            ADD_FAILURE() << "deadlock: call done " << n->done.load() << ", outside stop done "
                          << n->outsideDone.load();
            continue;
        }
        if (outsider.joinable()) {
            outsider.join();
        }
        // Every stop has returned: the thread makes no further call.
        const int callsAtStop = n->calls.load();

        if (c.action == NestedCall::StopItselfBlocking) {
            EXPECT_EQ(EDEADLK, n->selfBlockingResult.load()) << "a thread cannot join itself";
        }
        // Holds for the self-stopping cases too: the refused attempt to join itself must not have
        // used up the one join.
        EXPECT_EQ(0, p->sys.stopThreadBlocking(tid)) << "the stopped thread is joined from outside";
        EXPECT_EQ(callsAtStop, n->calls.load()) << "no call after the stop";
        if (n->other != 0) {
            EXPECT_EQ(0, p->sys.stopThreadBlocking(n->other));
        }
        EXPECT_EQ(0u, p->sys.getNumOfThreads());
        EXPECT_EQ(0u, p->watchdog.getNumOfMonitoredThreads());
        // StopAnotherThread, for example, makes two handlers, the idle thread's and the caller's.
        // With other at 0 only the calling thread's own handler may have been created.
        EXPECT_EQ(n->other != 0 ? 2 : 1, p->factory.created.load());
        EXPECT_EQ(p->factory.created.load(), p->factory.deleted.load()) << "every handler released once";
        // Goes first, since its destructor deinitialises the system whose threads were given n.
        delete p;
        delete n;
    }
}

TEST_F(ThreadSystem, SecondStopOfACallWaitsForItAndStopsNothingTwice)
{
    Gate gate;
    gate.close();
    const unsigned long tid = sys.startThread(Gate::run, &gate, 10, 1000);
    ASSERT_TRUE(waitFor([&] { return gate.inCall.load(); }));
    std::atomic<int> returned{0};
    std::thread first([&] {
        sys.stopThread(tid);
        returned.fetch_add(1);
    });
    // The second stop starts only once the first has reached the handler, so it is sure to meet a
    // stop in progress.
    ASSERT_TRUE(waitFor([&] { return factory.stopsBegun.load() == 1; }));
    std::thread second([&] {
        sys.stopThread(tid);
        returned.fetch_add(1);
    });
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(0, returned.load()) << "neither stop returns before the call ends";
    gate.release();
    first.join();
    second.join();
    // The count is taken in the handler's stopThread, so 1 means the second caller never got that
    // far.
    EXPECT_EQ(1, factory.stopsBegun.load()) << "the second stop only waited";
    EXPECT_EQ(0, sys.stopThreadBlocking(tid));
    EXPECT_EQ(ESRCH, sys.stopThreadBlocking(tid));
    EXPECT_EQ(1, factory.deleted.load());
}

TEST_F(ThreadSystem, UnknownIdOnlyWarns)
{
    Gate gate;
    const unsigned long tid = sys.startThread(Gate::run, &gate, 2, 1000);
    // One thread is registered, so any id other than tid is unknown. The running thread must be
    // left alone, as the two counts below check.
    sys.stopThread(tid + 1);
    EXPECT_EQ(ESRCH, sys.stopThreadBlocking(tid + 1));
    EXPECT_EQ(1u, sys.getNumOfThreads());
    EXPECT_EQ(0, factory.deleted.load());
    EXPECT_EQ(0, sys.stopThreadBlocking(tid));
}

TEST_F(ThreadSystem, HandlersAreReleasedOnceAfterTheirThreadsEnd)
{
    // Stopped at every point of their life: before the first call, in a
    // call, in the pause.
    Gate gate;
    std::vector<unsigned long> ids;
    for (int i = 0; i < 40; ++i) {
        // The pause cycles through 0, 50, 100 and 150 microseconds, and every third round sleeps
        // first, so the stops land at different moments: round 5 has a pause of 50 and is stopped
        // at once, round 6 has 100 and is stopped after the sleep.
        const unsigned long tid = sys.startThread(Gate::run, &gate, 2, static_cast<unsigned>(i % 4) * 50);
        ASSERT_NE(0ul, tid);
        if (i % 3 == 0) {
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        sys.stopThread(tid);
        ids.push_back(tid);
    }
    // Joined only after all the stops; an unjoined thread keeps its id, so the 40 ids stay
    // distinct.
    for (unsigned long tid : ids) {
        EXPECT_EQ(0, sys.stopThreadBlocking(tid));
    }
    EXPECT_EQ(40, factory.created.load());
    EXPECT_EQ(40, factory.deleted.load());
}

TEST_F(ThreadSystem, FailedThreadCreationRegistersNothing)
{
    // Stands in for pthread_create and fails with EAGAIN. The handler exists before the thread is
    // tried, so it has to be released again: one created, one deleted, no call.
    sys.setThreadCreatorForTest([](pthread_t*, const pthread_attr_t*, void* (*)(void*), void*) { return EAGAIN; });
    Gate gate;
    EXPECT_EQ(0ul, sys.startThread(Gate::run, &gate, 2, 1000));
    EXPECT_EQ(0u, sys.getNumOfThreads());
    EXPECT_EQ(1, factory.created.load());
    EXPECT_EQ(1, factory.deleted.load());
    EXPECT_EQ(0, gate.calls.load());
    sys.setThreadCreatorForTest(nullptr);
}

TEST_F(ThreadSystem, DeinitStopsEveryThread)
{
    Gate a;
    Gate b;
    const unsigned long ta = sys.startThread(Gate::run, &a, 2, 100);
    const unsigned long tb = sys.startThread(Gate::run, &b, 2, 100);
    ASSERT_TRUE(waitFor([&] { return a.calls > 0 && b.calls > 0; }));
    // The fixture deinitialises again when it is torn down, so a second deinit on an empty system
    // has to work as well.
    sys.deinit();
    EXPECT_FALSE(sys.isThreadHandlerSystemRunnung());
    EXPECT_EQ(0u, sys.getNumOfThreads());
    // Deinit stops the threads but leaves their ids joinable, as a single stop does.
    EXPECT_EQ(0, sys.stopThreadBlocking(ta));
    EXPECT_EQ(0, sys.stopThreadBlocking(tb));
    EXPECT_EQ(2, factory.deleted.load());
}

// The product's entry points on the process-wide system, with the real
// supervisor loop on a short test period.
TEST(ThreadHandlerApi, SupervisorLoopFeedsTheWatchdogFileAndStopsWhileACallOverruns)
{
    keytest::TempBoard board;
    initThreadHandlerSystem();
    auto& sys = threads::ThreadHandlerSystem::getInstance();
    // Set on the process-wide instance, where it would outlast this test; that is why it is set
    // again at the end.
    sys.setMonitoringPeriodMsForTest(20);
    std::thread supervisor(check_threads);

    ASSERT_TRUE(waitFor([&] { return feeds(board) >= 3; })) << "an idle system feeds at every check";

    Gate gate;
    gate.close();
    const unsigned long tid = start_thread(Gate::run, &gate, 2, 1000);
    ASSERT_NE(0ul, tid);
    ASSERT_TRUE(waitFor([&] { return gate.inCall.load(); }));
    const size_t atStart = feeds(board);
    // Budget 2: dead at the second check after the call began. From then on
    // the count must stand still over many periods of the loop.
    size_t during = atStart;
    // Stalled means two readings 300 ms apart agree, which spans about 15 periods of 20 ms. during
    // keeps the first reading of the last pair for the checks that follow.
    const bool stalled = waitFor([&] {
        during = feeds(board);
        std::this_thread::sleep_for(300ms);
        return feeds(board) == during;
    });
    EXPECT_TRUE(stalled) << "an overrunning call must stop the feeding";
    EXPECT_LE(during, atStart + 2) << "at most the checks before the budget ran out feed";

    gate.release();
    EXPECT_TRUE(waitFor([&] { return feeds(board) >= during + 3; })) << "feeding resumes after the call";

    EXPECT_EQ(0, stop_thread_blocking(tid));
    // Ends the supervisor's loop, so it has to come before the join, which would otherwise wait
    // forever.
    deinitThreadHandlerSystem();
    supervisor.join();
    sys.setMonitoringPeriodMsForTest(0);
}

}  // namespace
