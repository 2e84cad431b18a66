// The parking page's short-lived worker threads (connecting splash,
// out-of-range wait, key-battery reporter): detached threads that end by
// cancellation or by themselves. A detached thread's handle is only valid
// while the thread runs, so every thread has a running flag under a mutex:
// set when it starts, cleared as the last step of its clean-up. A cancel
// acts only on a running thread that has not begun its clean-up, and only
// once; a waiter sleeps on a condition that the clean-up signals.
#pragma once

#include <pthread.h>
#include <stdint.h>

struct RcpThread {
    pthread_mutex_t mutex;
    pthread_cond_t ended;
    pthread_t handle;
    uint8_t running;
    // Cancelled, or its clean-up has begun: no further cancel.
    uint8_t stopping;
};

#define RCP_THREAD_INITIALIZER {PTHREAD_MUTEX_INITIALIZER, PTHREAD_COND_INITIALIZER, pthread_t{}, 0, 0}

// Waits for an earlier thread of the record to end, then starts body
// detached. 0, or the pthread_create error.
int rcpThreadStart(RcpThread* thread, void* (*body)(void*), void* arg);
// Cancels the thread when it runs and was neither cancelled nor is ending;
// true when this call cancelled it.
bool rcpThreadCancel(RcpThread* thread);
// First step of the thread's clean-up: no cancel reaches it from here on.
void rcpThreadStopping(RcpThread* thread);
// Last step of the clean-up: the thread no longer counts as running.
void rcpThreadEnded(RcpThread* thread);
// Until the thread has ended (at once when none runs).
void rcpThreadWait(RcpThread* thread);
bool rcpThreadRunning(RcpThread* thread);
