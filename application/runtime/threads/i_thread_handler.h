// One supervised cyclic thread: a function called again and again with a
// pause after each call, every call under a time budget.
#pragma once

namespace threads {

class IThreadHandler {
public:
    virtual unsigned getCyclicTimeInUs() = 0;
    virtual void setCyclicTimeInUs(unsigned cyclicTimeUs) = 0;
    virtual unsigned getMaxDurationTimeInSec() = 0;
    virtual void setMaxDurationTimeInSec(unsigned maxDurationSec) = 0;
    virtual unsigned long getThreadId() = 0;
    virtual void setThreadId(unsigned long threadId) = 0;
    virtual bool isThreadStopped() = 0;
    // Marks the handler stopped; waits for a call in progress to end,
    // unless it is that very call asking. The thread then ends in its pause.
    virtual void stopThread() = 0;
    // One call of the thread function under the watchdog's budget.
    virtual void runThreadFunc(void* arg) = 0;
    // The thread's loop: calls and pauses until stopped.
    virtual void exec(void* arg) = 0;
    virtual void setThreadFunc(void* (*threadFunc)(void*)) = 0;

protected:
    // Handlers are released through their factory, never through this type.
    ~IThreadHandler() = default;
};

}  // namespace threads
