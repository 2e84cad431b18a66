#pragma once

#include "i_watchdog_handler.h"

#include <map>
#include <mutex>
#include <set>
#include <stdint.h>

namespace threads {

class WatchdogHandler final : public IWatchdogHandler {
public:
    static constexpr unsigned kCheckPeriodSec = 2;
    // Shortest budget a call gets, whatever its handler asks for.
    static constexpr uint32_t kMinBudgetSec = 2;

    WatchdogHandler() = default;
    ~WatchdogHandler() = default;
    WatchdogHandler(const WatchdogHandler&) = delete;
    WatchdogHandler& operator=(const WatchdogHandler&) = delete;

    void checkThreads() override;
    void addThreadForMonitoring(IThreadHandler* handler) override;
    void removeThreadFromMonitoring(IThreadHandler* handler) override;
    void setKickDogFunc(void (*kickDog)()) override;
    size_t getNumOfMonitoredThreads() override;
    unsigned getCyclicTimeInSec() override;
    // Called once per overrun call, when the check first finds it dead,
    // outside the handler's lock.
    void setHangFunc(void (*onHang)());

private:
    void kickWatchdog();

    void (*kickDog_)() = nullptr;
    // Seconds left to the call in progress, per thread id.
    std::map<unsigned long, uint32_t> budgets_;
    // Threads whose overrun call was already reported to onHang_.
    std::set<unsigned long> hung_;
    void (*onHang_)() = nullptr;
    std::mutex mutex_;
};

}  // namespace threads
