/*
 * Runs at most one detached worker at a time for each record, with its flags read and written
 * under the record's mutex. A body sleeps through rcpThreadSleep and, on its way out, calls
 * rcpThreadStopping and then rcpThreadEnded; without the last call the next start and each waiter
 * would block forever.
 */
#include "rcp_thread.h"

#include <errno.h>
#include <time.h>

int rcpThreadStart(RcpThread* thread, void* (*body)(void*), void* arg)
{
    pthread_mutex_lock(&thread->mutex);
    while (thread->running != 0) {
        pthread_cond_wait(&thread->ended, &thread->mutex);
    }
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
    // Set under the mutex before the thread exists: a body that ends at once waits in
    // rcpThreadEnded for this mutex, so its 0 cannot be overwritten by this 1.
    thread->running = 1;
    thread->stopping = 0;
    pthread_t handle;
    const int rc = pthread_create(&handle, &attr, body, arg);
    pthread_attr_destroy(&attr);
    if (rc != 0) {
        // No body will run to clear the flag, so the next start would wait forever.
        thread->running = 0;
    }
    pthread_mutex_unlock(&thread->mutex);
    return rc;
}

bool rcpThreadCancel(RcpThread* thread)
{
    pthread_mutex_lock(&thread->mutex);
    const bool stop = thread->running != 0 && thread->stopping == 0;
    if (stop) {
        thread->stopping = 1;
        pthread_cond_broadcast(&thread->wake);
    }
    pthread_mutex_unlock(&thread->mutex);
    return stop;
}

bool rcpThreadSleep(RcpThread* thread, long ms)
{
    struct timespec until;
    clock_gettime(CLOCK_REALTIME, &until);
    // The wait takes an absolute time with nanoseconds below one second: 1500 ms from 10.7 s gives
    // 11 s and 1200000000 ns, carried to 12.2 s.
    until.tv_sec += ms / 1000;
    until.tv_nsec += (ms % 1000) * 1000000L;
    if (until.tv_nsec >= 1000000000L) {
        until.tv_sec += 1;
        until.tv_nsec -= 1000000000L;
    }
    pthread_mutex_lock(&thread->mutex);
    // A wake-up without a stop sleeps on towards the same deadline.
    while (thread->stopping == 0) {
        if (pthread_cond_timedwait(&thread->wake, &thread->mutex, &until) == ETIMEDOUT) {
            break;
        }
    }
    const bool goOn = thread->stopping == 0;
    pthread_mutex_unlock(&thread->mutex);
    return goOn;
}

void rcpThreadStopping(RcpThread* thread)
{
    pthread_mutex_lock(&thread->mutex);
    thread->stopping = 1;
    pthread_mutex_unlock(&thread->mutex);
}

void rcpThreadEnded(RcpThread* thread)
{
    pthread_mutex_lock(&thread->mutex);
    thread->running = 0;
    pthread_cond_broadcast(&thread->ended);
    pthread_mutex_unlock(&thread->mutex);
}

void rcpThreadWait(RcpThread* thread)
{
    pthread_mutex_lock(&thread->mutex);
    while (thread->running != 0) {
        pthread_cond_wait(&thread->ended, &thread->mutex);
    }
    pthread_mutex_unlock(&thread->mutex);
}

bool rcpThreadRunning(RcpThread* thread)
{
    pthread_mutex_lock(&thread->mutex);
    const bool running = thread->running != 0;
    pthread_mutex_unlock(&thread->mutex);
    return running;
}
