#include "thread_handler_system.h"

#include "logging.h"

#include <algorithm>
#include <atomic>
#include <errno.h>
#include <new>
#include <unistd.h>

namespace threads {

// What a new thread needs before it can find its handler. The registry and
// the thread each hold one reference; the handler is released when both are
// gone, so a thread on its way out of its pause never reads a released
// handler.
struct ThreadHandlerSystem::ThreadStart {
    ThreadHandlerSystem* system;
    AbstractThreadHandlerFactory* factory;
    IThreadHandler* handler;
    void* arg;
    std::atomic<int> references;
};

ThreadHandlerSystem& ThreadHandlerSystem::getInstance()
{
    // Never destroyed: threads may still use it while the process exits.
    static ThreadHandlerSystem* instance = new ThreadHandlerSystem;
    return *instance;
}

ThreadHandlerSystem::ThreadHandlerSystem() : creator_(pthread_create) {}

void ThreadHandlerSystem::init(AbstractThreadHandlerFactory* factory, IWatchdogHandler* watchdog)
{
    std::lock_guard<std::mutex> lock(mutex_);
    factory_ = factory;
    watchdog_ = watchdog;
    running_ = true;
}

void ThreadHandlerSystem::deinit()
{
    std::unique_lock<std::mutex> lock(mutex_);
    running_ = false;
    cleanThreadMap(lock);
}

// Also stops the threads that calls start meanwhile; a thread another caller
// is already stopping is left to that caller.
void ThreadHandlerSystem::cleanThreadMap(std::unique_lock<std::mutex>& lock)
{
    const auto notStopping = [this] {
        return std::find_if(threads_.begin(), threads_.end(), [](const auto& t) { return !t.second.stopping; });
    };
    for (auto it = notStopping(); it != threads_.end(); it = notStopping()) {
        log_debug(LOG_MODULE_THREAD_HANDLER, "delete thread id: %d", static_cast<int>(it->first));
        stopLocked(lock, it->first);
    }
}

void ThreadHandlerSystem::release(ThreadStart* start)
{
    if (start->references.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        start->factory->deleteThreadHandlerInstance(start->handler);
        delete start;
    }
}

// The stop waits for the thread's call in progress without the system mutex,
// since that call may itself start or stop threads. Meanwhile the entry stays
// registered and marked: a second stop of the thread waits for this one
// instead of stopping it again, and the handler is released only after the
// wait.
void ThreadHandlerSystem::stopLocked(std::unique_lock<std::mutex>& lock, unsigned long threadId)
{
    const auto it = threads_.find(threadId);
    if (it == threads_.end()) {
        return;
    }
    const bool ownCall = pthread_equal(pthread_self(), static_cast<pthread_t>(threadId)) != 0;
    if (it->second.stopping) {
        // The stop under way waits for the call in progress; that call
        // asking again must not wait for it.
        if (!ownCall) {
            stopDone_.wait(lock, [this, threadId] {
                const auto found = threads_.find(threadId);
                return found == threads_.end() || !found->second.stopping;
            });
        }
        return;
    }
    it->second.stopping = true;
    const Entry entry = it->second;
    lock.unlock();
    // Waits for a call in progress, unless it is that call stopping its own
    // thread; the thread then ends in its pause.
    entry.handler->stopThread();
    lock.lock();
    threads_.erase(threadId);
    unjoined_.insert(threadId);
    release(entry.start);
    stopDone_.notify_all();
}

IThreadHandler* ThreadHandlerSystem::lookUp(unsigned long threadId)
{
    std::lock_guard<std::mutex> lock(mutex_);
    const auto it = threads_.find(threadId);
    return it != threads_.end() ? it->second.handler : nullptr;
}

void* ThreadHandlerSystem::threadEntry(void* p)
{
    ThreadStart* start = static_cast<ThreadStart*>(p);
    // Drops the thread's reference whichever way the thread function ends.
    struct Reference {
        ThreadStart* start;
        ~Reference() { release(start); }
    } const reference{start};
    // Taking the registry's mutex also waits until startThread has set the
    // handler up.
    const unsigned long self = static_cast<unsigned long>(pthread_self());
    if (start->system->lookUp(self) != start->handler) {
        log_error(LOG_MODULE_THREAD_HANDLER, "thread with id: %d is not registered", static_cast<int>(self));
        return nullptr;
    }
    start->handler->exec(start->arg);
    return nullptr;
}

unsigned long ThreadHandlerSystem::startThread(ThreadFunc fn, void* arg, unsigned maxDurationSec,
                                               unsigned cyclicTimeUs)
{
    std::lock_guard<std::mutex> lock(mutex_);
    log_debug(LOG_MODULE_THREAD_HANDLER, "startThread");
    if (factory_ == nullptr || watchdog_ == nullptr) {
        log_error(LOG_MODULE_THREAD_HANDLER, "startThread: thread system is not initialised");
        return 0;
    }
    IThreadHandler* handler = factory_->createThreadHandlerInstance(*watchdog_);
    if (handler == nullptr) {
        log_error(LOG_MODULE_THREAD_HANDLER, "startThread: no thread handler");
        return 0;
    }
    ThreadStart* start = new (std::nothrow) ThreadStart{this, factory_, handler, arg, {2}};
    if (start == nullptr) {
        factory_->deleteThreadHandlerInstance(handler);
        log_error(LOG_MODULE_THREAD_HANDLER, "startThread: no memory for the thread start");
        return 0;
    }
    pthread_t thread;
    const int rc = creator_(&thread, nullptr, &ThreadHandlerSystem::threadEntry, start);
    if (rc != 0) {
        log_error(LOG_MODULE_THREAD_HANDLER, "startThread: pthread_create failed, returning %d", rc);
        factory_->deleteThreadHandlerInstance(handler);
        delete start;
        return 0;
    }
    const unsigned long id = static_cast<unsigned long>(thread);
    threads_[id] = Entry{handler, start, false};
    handler->setCyclicTimeInUs(cyclicTimeUs);
    handler->setMaxDurationTimeInSec(maxDurationSec);
    handler->setThreadId(id);
    handler->setThreadFunc(fn);
    log_debug(LOG_MODULE_THREAD_HANDLER, "create new thread with id: %d, cyclicTime: %d, maxDurationTime: %d",
              static_cast<int>(id), static_cast<int>(cyclicTimeUs), static_cast<int>(maxDurationSec));
    return id;
}

void ThreadHandlerSystem::stopThread(unsigned long threadId)
{
    log_debug(LOG_MODULE_THREAD_HANDLER, "stop thread for thread id: %d", static_cast<int>(threadId));
    std::unique_lock<std::mutex> lock(mutex_);
    if (threads_.find(threadId) == threads_.end()) {
        log_warn(LOG_MODULE_THREAD_HANDLER, "can not delete thread with id: %d, thread doesn't exist",
                 static_cast<int>(threadId));
        return;
    }
    log_debug(LOG_MODULE_THREAD_HANDLER, "deleting thread with id: %d", static_cast<int>(threadId));
    stopLocked(lock, threadId);
    log_debug(LOG_MODULE_THREAD_HANDLER, "thread with id: %d was successfully deleted", static_cast<int>(threadId));
}

int ThreadHandlerSystem::stopThreadBlocking(unsigned long threadId)
{
    stopThread(threadId);
    if (pthread_equal(pthread_self(), static_cast<pthread_t>(threadId)) != 0) {
        return EDEADLK;
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (unjoined_.erase(threadId) == 0) {
            return ESRCH;
        }
    }
    return pthread_join(static_cast<pthread_t>(threadId), nullptr);
}

void ThreadHandlerSystem::runMonitoringFunc()
{
    while (isThreadHandlerSystemRunnung()) {
        IWatchdogHandler* watchdog = nullptr;
        unsigned periodMs = 0;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            watchdog = watchdog_;
            periodMs = monitoringPeriodMsForTest_;
        }
        if (watchdog == nullptr) {
            break;
        }
        watchdog->checkThreads();
        if (periodMs != 0) {
            usleep(periodMs * 1000u);
        } else {
            sleep(watchdog->getCyclicTimeInSec());
        }
    }
    log_debug(LOG_MODULE_THREAD_HANDLER, "stop monitoring thread");
}

size_t ThreadHandlerSystem::getNumOfThreads()
{
    std::lock_guard<std::mutex> lock(mutex_);
    return threads_.size();
}

bool ThreadHandlerSystem::isThreadHandlerSystemRunnung()
{
    std::lock_guard<std::mutex> lock(mutex_);
    return running_;
}

void ThreadHandlerSystem::setMonitoringPeriodMsForTest(unsigned periodMs)
{
    std::lock_guard<std::mutex> lock(mutex_);
    monitoringPeriodMsForTest_ = periodMs;
}

void ThreadHandlerSystem::setThreadCreatorForTest(ThreadCreator creator)
{
    std::lock_guard<std::mutex> lock(mutex_);
    creator_ = creator != nullptr ? creator : pthread_create;
}

}  // namespace threads
