// The worker thread of a part of the link, and what its lifecycle calls
// share with it under one mutex: whether it is stopped, whether a suspend is
// asked for, and the worker's answer that it is parked. The worker parks
// between its steps while a suspend is asked for; a resume or a stop wakes
// it. The derived part adds its own state under the same mutex.
#pragma once

#include "utility/OperationResult.h"

#include <pthread.h>

namespace spi {

class SuspendableWorker {
protected:
    SuspendableWorker();
    // The derived part stops the thread before this runs.
    virtual ~SuspendableWorker();
    SuspendableWorker(const SuspendableWorker&) = delete;
    SuspendableWorker& operator=(const SuspendableWorker&) = delete;

    // Runs threadWorker on a new thread. false when none could be made.
    bool startThread();
    // The worker's loop.
    virtual void threadWorker() = 0;
    // Worker side: while a suspend is asked for and the thread is not
    // stopped, answers "parked" once and waits. False once stopped.
    bool parkIfSuspended();
    // Lifts a suspend: a new suspend waits for a new answer, and the parked
    // worker goes on.
    void liftSuspend();
    // Raises the stop and wakes the worker where it waits on the condition,
    // parked ones included. False when no thread runs: none to join.
    bool signalStop();
    // Waits until the worker has ended.
    void joinThread();

    pthread_t _thread;
    bool _threadRunning;
    pthread_mutex_t _mutex;
    pthread_cond_t _cond;
    bool _stopped;
    bool _suspendRequested;
    threads::async::OperationResult<int> _suspendReady;

private:
    static void* threadEntry(void* self);
};

}  // namespace spi
