/*
 * Counts down the seconds left to each call in progress and feeds the hardware watchdog only while
 * none has run out. Supervised threads enter a budget when a call begins and remove it on return;
 * between the two, each checkThreads lowers it by 2. The mutex guards the budgets and both hooks,
 * but the hooks run after it is released, so they may call back into this object.
 */
#include "watchdog_handler.h"

#include "i_thread_handler.h"
#include "logging.h"

namespace threads {

void WatchdogHandler::setKickDogFunc(void (*kickDog)())
{
    std::lock_guard<std::mutex> lock(mutex_);
    kickDog_ = kickDog;
}

void WatchdogHandler::addThreadForMonitoring(IThreadHandler* handler)
{
    if (handler == nullptr) {
        return;
    }
    const unsigned long id = handler->getThreadId();
    const unsigned asked = handler->getMaxDurationTimeInSec();
    std::lock_guard<std::mutex> lock(mutex_);
    log_debug(LOG_MODULE_THREAD_HANDLER, "activate monitoring for thread id: %d", static_cast<int>(id));
    // A request of 0 or 1 becomes 2, since a budget of 1 would count as dead at the very first
    // check.
    budgets_[id] = asked > 1 ? asked : kMinBudgetSec;
}

void WatchdogHandler::removeThreadFromMonitoring(IThreadHandler* handler)
{
    if (handler == nullptr) {
        return;
    }
    const unsigned long id = handler->getThreadId();
    std::lock_guard<std::mutex> lock(mutex_);
    log_debug(LOG_MODULE_THREAD_HANDLER, "stop monitoring for thread id: %d", static_cast<int>(id));
    budgets_.erase(id);
    // Forgetting the report lets a later overrun on the same thread reach the hook again.
    hung_.erase(id);
}

void WatchdogHandler::setHangFunc(void (*onHang)())
{
    std::lock_guard<std::mutex> lock(mutex_);
    onHang_ = onHang;
}

void WatchdogHandler::checkThreads()
{
    log_debug(LOG_MODULE_THREAD_HANDLER, "checkThreads");
    bool allAlive = true;
    void (*onHang)() = nullptr;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (auto& entry : budgets_) {
            if (entry.second > 1) {
                // A budget of 5 goes to 3, then 1, and is reported dead at the third check; a
                // budget of 2 goes to 0 and is dead at the second.
                entry.second = entry.second > kCheckPeriodSec ? entry.second - kCheckPeriodSec : 0;
            } else {
                // Left as it is: every later check reports it until the call ends.
                log_error(LOG_MODULE_THREAD_HANDLER, "thread with id: %d is dead", static_cast<int>(entry.first));
                allAlive = false;
                // The insert succeeds only at the first report of this call, so later checks log
                // it without asking for the hook.
                if (hung_.insert(entry.first).second) {
                    onHang = onHang_;
                }
            }
        }
    }
    if (onHang != nullptr) {
        onHang();
    }
    // With no call in progress the flag stays true, so an idle system is fed too.
    if (allAlive) {
        log_debug(LOG_MODULE_THREAD_HANDLER, "all threads alive -> kick watchdog");
        kickWatchdog();
    } else {
        log_error(LOG_MODULE_THREAD_HANDLER, "at least one thread is dead -> no kick of watchdog");
    }
}

void WatchdogHandler::kickWatchdog()
{
    void (*kick)() = nullptr;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        kick = kickDog_;
    }
    log_debug(LOG_MODULE_THREAD_HANDLER, "kick watchdog");
    if (kick != nullptr) {
        kick();
    }
}

size_t WatchdogHandler::getNumOfMonitoredThreads()
{
    std::lock_guard<std::mutex> lock(mutex_);
    return budgets_.size();
}

unsigned WatchdogHandler::getCyclicTimeInSec()
{
    return kCheckPeriodSec;
}

}  // namespace threads
