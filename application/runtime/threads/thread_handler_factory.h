// Creates and releases the handlers of supervised threads.
#pragma once

#include "i_thread_handler.h"
#include "i_watchdog_handler.h"

namespace threads {

// Lets the thread system make handlers without knowing their concrete type. A handler must go back
// to the factory that made it.
class AbstractThreadHandlerFactory {
public:
    // May return null; startThread then gives up and returns 0.
    virtual IThreadHandler* createThreadHandlerInstance(IWatchdogHandler& watchdog) = 0;
    virtual void deleteThreadHandlerInstance(IThreadHandler* handler) = 0;

protected:
    ~AbstractThreadHandlerFactory() = default;
};

class ThreadHandlerFactory final : public AbstractThreadHandlerFactory {
public:
    IThreadHandler* createThreadHandlerInstance(IWatchdogHandler& watchdog) override;
    void deleteThreadHandlerInstance(IThreadHandler* handler) override;
};

}  // namespace threads
