/*
 * Runs one thread function in a loop, entering each call in the watchdog's books before it starts
 * and taking it out when it returns. exec holds the mutex for the whole call and lets it go for
 * the pause, so a stop from another thread gets through only between calls. The id, times and
 * function have no lock and must be set before exec begins.
 */
#pragma once

#include "i_thread_handler.h"
#include "i_watchdog_handler.h"

#include <condition_variable>
#include <mutex>
#include <stdint.h>

namespace threads {

class ThreadHandler final : public IThreadHandler {
public:
    explicit ThreadHandler(IWatchdogHandler& watchdog);
    ~ThreadHandler() = default;
    ThreadHandler(const ThreadHandler&) = delete;
    ThreadHandler& operator=(const ThreadHandler&) = delete;

    unsigned getCyclicTimeInUs() override;
    void setCyclicTimeInUs(unsigned cyclicTimeUs) override;
    unsigned getMaxDurationTimeInSec() override;
    void setMaxDurationTimeInSec(unsigned maxDurationSec) override;
    unsigned long getThreadId() override;
    void setThreadId(unsigned long threadId) override;
    bool isThreadStopped() override;
    void stopThread() override;
    void runThreadFunc(void* arg) override;
    void exec(void* arg) override;
    void setThreadFunc(void* (*threadFunc)(void*)) override;

private:
    void pause();

    void* (*threadFunc_)(void*) = nullptr;
    // With 0, exec stops the handler after a single call instead of pausing.
    uint32_t cyclicTimeUs_ = 0;
    uint32_t maxDurationSec_ = 0;
    unsigned long threadId_ = 0;
    // Nothing sets it back to false, so a stopped handler cannot run again.
    bool stopped_ = false;
    // Not owned; it must outlive the handler, as every call uses it.
    IWatchdogHandler& watchdog_;
    // Held for the whole of each call; guards stopped_.
    std::mutex mutex_;
    // Wakes the pause when the handler is stopped.
    std::condition_variable wake_;
};

}  // namespace threads
