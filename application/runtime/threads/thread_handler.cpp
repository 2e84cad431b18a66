#include "thread_handler.h"

#include "logging.h"

#include <chrono>
#include <sched.h>

namespace threads {

namespace {

// The handler whose call the current thread is running, if any.
thread_local const ThreadHandler* tCallInProgress = nullptr;

}  // namespace

ThreadHandler::ThreadHandler(IWatchdogHandler& watchdog) : watchdog_(watchdog) {}

unsigned ThreadHandler::getCyclicTimeInUs()
{
    return cyclicTimeUs_;
}

void ThreadHandler::setCyclicTimeInUs(unsigned cyclicTimeUs)
{
    cyclicTimeUs_ = cyclicTimeUs;
}

unsigned ThreadHandler::getMaxDurationTimeInSec()
{
    return maxDurationSec_;
}

void ThreadHandler::setMaxDurationTimeInSec(unsigned maxDurationSec)
{
    maxDurationSec_ = maxDurationSec;
}

unsigned long ThreadHandler::getThreadId()
{
    return threadId_;
}

void ThreadHandler::setThreadId(unsigned long threadId)
{
    threadId_ = threadId;
}

void ThreadHandler::setThreadFunc(void* (*threadFunc)(void*))
{
    threadFunc_ = threadFunc;
}

bool ThreadHandler::isThreadStopped()
{
    std::lock_guard<std::mutex> lock(mutex_);
    return stopped_;
}

void ThreadHandler::stopThread()
{
    if (tCallInProgress == this) {
        // A call stopping its own thread: it holds the mutex already, and
        // waiting for the call to end would wait for itself.
        stopped_ = true;
        return;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    stopped_ = true;
    wake_.notify_all();
}

void ThreadHandler::runThreadFunc(void* arg)
{
    watchdog_.addThreadForMonitoring(this);
    log_debug(LOG_MODULE_THREAD_HANDLER, "calling run func for thread id: %d", static_cast<int>(threadId_));
    if (threadFunc_ != nullptr) {
        threadFunc_(arg);
    }
    watchdog_.removeThreadFromMonitoring(this);
}

// The only place where a stopped thread ends: the stop mark wakes the pause,
// so a call is never cut short and no budget entry or lock is left behind.
void ThreadHandler::pause()
{
    std::unique_lock<std::mutex> lock(mutex_);
    wake_.wait_for(lock, std::chrono::microseconds(cyclicTimeUs_), [this] { return stopped_; });
}

void ThreadHandler::exec(void* arg)
{
    while (!isThreadStopped()) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // A stop may have been marked while this thread waited for the lock.
            if (stopped_) {
                break;
            }
            tCallInProgress = this;
            runThreadFunc(arg);
            tCallInProgress = nullptr;
        }
        if (cyclicTimeUs_ != 0) {
            log_debug(LOG_MODULE_THREAD_HANDLER, "going to sleep for %d us", static_cast<int>(cyclicTimeUs_));
            sched_yield();
            pause();
        } else {
            log_debug(LOG_MODULE_THREAD_HANDLER, "cyclicTime is 0 -> stopping thread with id %d",
                      static_cast<int>(threadId_));
            stopThread();
        }
    }
    log_debug(LOG_MODULE_THREAD_HANDLER, "leaving run func for thread id %d, thread was stopped",
              static_cast<int>(threadId_));
    stopThread();
}

}  // namespace threads
