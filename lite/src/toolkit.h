// The toolkit's process-wide state and its one lock.
//
// Every public call takes the lock through a CallLock and releases it before
// any user callback runs. Thread cancellation is disabled while the lock is
// held: animation threads that draw are cancelled with pthread_cancel, and a
// thread cancelled inside the lock would leave it held for good.
#pragma once

#include <lite/types.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <pthread.h>
#include <vector>

namespace lite {

struct Toolkit {
    std::mutex mutex;
    int openCount = 0;
    IDirectFB* dfb = nullptr;
    IDirectFBDisplayLayer* layer = nullptr;
    std::atomic<IDirectFBEventBuffer*> events{nullptr};
    int screenWidth = 0;
    int screenHeight = 0;
    bool noTheme = false;
    std::vector<LiteWindow*> windows;
    // The box that took the last button-down; motion and button-up go to it
    // until the button is released.
    LiteBox* grab = nullptr;
    // Counts the button-down events: a button only fires on a release that
    // belongs to the touch that pressed it.
    unsigned touches = 0;
    // Counts changes to any box tree (links, unlinks, destruction): a walk
    // that let go of the lock for a user's draw callback knows by it whether
    // the boxes it holds may be gone.
    unsigned treeChanges = 0;
    // Boxes whose user draw function runs without the lock, once per draw
    // in progress; placing or destroying such a box waits for gapEnded.
    std::vector<LiteBox*> gapBoxes;
    std::condition_variable_any gapEnded;
};

Toolkit& toolkit();

// Disables cancellation for the guard's life and restores the previous state.
class NoCancel {
public:
    NoCancel() { pthread_setcancelstate(PTHREAD_CANCEL_DISABLE, &old_); }
    ~NoCancel()
    {
        int ignored = 0;
        pthread_setcancelstate(old_, &ignored);
    }
    NoCancel(const NoCancel&) = delete;
    NoCancel& operator=(const NoCancel&) = delete;

private:
    int old_ = PTHREAD_CANCEL_ENABLE;
};

// Holds one of the toolkit's small locks (those of the time-out and idle
// queues, the call trace) with cancellation disabled, as CallLock does.
class SmallLock {
public:
    explicit SmallLock(std::mutex& mutex) : guard_(mutex) {}
    SmallLock(const SmallLock&) = delete;
    SmallLock& operator=(const SmallLock&) = delete;

private:
    NoCancel noCancel_;  // declared first: taken before the lock, given back after it
    std::lock_guard<std::mutex> guard_;
};

// Holds the toolkit lock; unlock()/lock() bracket a user callback.
class CallLock {
public:
    explicit CallLock(const char* function);
    ~CallLock();
    CallLock(const CallLock&) = delete;
    CallLock& operator=(const CallLock&) = delete;

    void unlock();
    void lock();

private:
    NoCancel noCancel_;
    bool held_ = false;
};

// Lets go of the toolkit lock, held by a CallLock further up this thread's
// stack, for one user callback made from deep inside the toolkit (a box's
// draw function), and takes it back afterwards.
class CallbackGap {
public:
    CallbackGap() { toolkit().mutex.unlock(); }
    ~CallbackGap() { toolkit().mutex.lock(); }
    CallbackGap(const CallbackGap&) = delete;
    CallbackGap& operator=(const CallbackGap&) = delete;
};

// Counts a public call when tracing is on (test hook).
void traceCall(const char* function);

}  // namespace lite
