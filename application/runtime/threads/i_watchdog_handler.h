// Budget bookkeeping of the supervised calls and feeding of the hardware
// watchdog.
#pragma once

#include <stddef.h>

namespace threads {

class IThreadHandler;

class IWatchdogHandler {
public:
    // One supervisor step: counts down every call in progress and feeds the
    // watchdog while none has overrun its budget.
    virtual void checkThreads() = 0;
    // A call begins on the handler's thread.
    virtual void addThreadForMonitoring(IThreadHandler* handler) = 0;
    // The call on the handler's thread has returned.
    virtual void removeThreadFromMonitoring(IThreadHandler* handler) = 0;
    virtual void setKickDogFunc(void (*kickDog)()) = 0;
    virtual size_t getNumOfMonitoredThreads() = 0;
    // Seconds between two supervisor steps.
    virtual unsigned getCyclicTimeInSec() = 0;

protected:
    ~IWatchdogHandler() = default;
};

}  // namespace threads
