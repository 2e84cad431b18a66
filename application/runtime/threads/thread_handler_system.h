// Registry of the supervised threads and the supervisor loop of the main
// thread.
#pragma once

#include "i_thread_handler.h"
#include "i_watchdog_handler.h"
#include "thread_handler_factory.h"

#include <condition_variable>
#include <map>
#include <mutex>
#include <pthread.h>
#include <set>
#include <stddef.h>

namespace threads {

class ThreadHandlerSystem {
public:
    using ThreadFunc = void* (*)(void*);
    using ThreadCreator = int (*)(pthread_t*, const pthread_attr_t*, ThreadFunc, void*);

    static ThreadHandlerSystem& getInstance();

    ThreadHandlerSystem();
    ThreadHandlerSystem(const ThreadHandlerSystem&) = delete;
    ThreadHandlerSystem& operator=(const ThreadHandlerSystem&) = delete;

    void init(AbstractThreadHandlerFactory* factory, IWatchdogHandler* watchdog);
    // Ends the supervisor loop after its current pause and stops every thread.
    void deinit();

    // Returns the new thread's id, or 0 when no thread could be started.
    unsigned long startThread(ThreadFunc fn, void* arg, unsigned maxDurationSec, unsigned cyclicTimeUs);
    void stopThread(unsigned long threadId);
    // stopThread, then waits for the thread to end. Returns the join's
    // result, ESRCH when no thread of that id is left to join, or EDEADLK
    // when called from that thread's own call (it ends once the call
    // returns and can still be joined from elsewhere).
    int stopThreadBlocking(unsigned long threadId);
    // The supervisor loop; returns once deinit has run.
    void runMonitoringFunc();

    size_t getNumOfThreads();
    bool isThreadHandlerSystemRunnung();

    // Test seams; the product never calls them.
    void setMonitoringPeriodMsForTest(unsigned periodMs);
    void setThreadCreatorForTest(ThreadCreator creator);

private:
    struct ThreadStart;
    struct Entry {
        IThreadHandler* handler;
        ThreadStart* start;
        // A stop has begun and waits for the thread's call in progress.
        bool stopping;
    };

    static void* threadEntry(void* start);
    static void release(ThreadStart* start);
    IThreadHandler* lookUp(unsigned long threadId);
    // Stops and forgets one registered thread; lock holds the system mutex
    // and is let go while the stop waits.
    void stopLocked(std::unique_lock<std::mutex>& lock, unsigned long threadId);
    void cleanThreadMap(std::unique_lock<std::mutex>& lock);

    std::map<unsigned long, Entry> threads_;
    std::mutex mutex_;
    // Signalled whenever a stop is done and its entry gone.
    std::condition_variable stopDone_;
    IWatchdogHandler* watchdog_ = nullptr;
    AbstractThreadHandlerFactory* factory_ = nullptr;
    bool running_ = false;
    // Threads stopped through the system and not yet joined: each is joined
    // at most once.
    std::set<unsigned long> unjoined_;
    unsigned monitoringPeriodMsForTest_ = 0;
    ThreadCreator creator_;
};

}  // namespace threads
