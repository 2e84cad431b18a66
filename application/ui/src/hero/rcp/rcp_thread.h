// The parking page's short-lived worker threads (connecting splash,
// out-of-range wait, key-battery reporter, the pop-up's waiting
// animation): detached threads that end by themselves or when asked to.
// A detached thread's handle is only valid while the thread runs, so a
// thread is never cancelled: each has a running flag under a mutex, set
// when it starts and cleared as the last step of its clean-up, and it
// sleeps on a condition that a stop request signals, so the request ends
// its sleep at once. A stop acts only on a running thread that has not
// begun its clean-up, and only once; a waiter sleeps on a second condition
// that the clean-up signals.
#pragma once

#include <pthread.h>
#include <stdint.h>

struct RcpThread {
    pthread_mutex_t mutex;
    pthread_cond_t ended;
    pthread_cond_t wake;
    uint8_t running;
    // Asked to stop, or its clean-up has begun: no further stop.
    uint8_t stopping;
};

#define RCP_THREAD_INITIALIZER {PTHREAD_MUTEX_INITIALIZER, PTHREAD_COND_INITIALIZER, PTHREAD_COND_INITIALIZER, 0, 0}

// Waits for an earlier thread of the record to end (stop it first), then
// starts body detached. 0, or the pthread_create error.
int rcpThreadStart(RcpThread* thread, void* (*body)(void*), void* arg);
// Asks the thread to stop when it runs and was neither asked before nor is
// ending; true when this call asked it.
bool rcpThreadCancel(RcpThread* thread);
// For the thread itself: sleeps ms, or less when a stop is asked; false
// once a stop is asked.
bool rcpThreadSleep(RcpThread* thread, long ms);
// First step of the thread's clean-up: no stop request reaches it from here
// on.
void rcpThreadStopping(RcpThread* thread);
// Last step of the clean-up: the thread no longer counts as running.
void rcpThreadEnded(RcpThread* thread);
// Until the thread has ended (at once when none runs).
void rcpThreadWait(RcpThread* thread);
bool rcpThreadRunning(RcpThread* thread);
