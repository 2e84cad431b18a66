#include "rcp_thread.h"

int rcpThreadStart(RcpThread* thread, void* (*body)(void*), void* arg)
{
    pthread_mutex_lock(&thread->mutex);
    while (thread->running != 0) {
        pthread_cond_wait(&thread->ended, &thread->mutex);
    }
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
    thread->running = 1;
    thread->stopping = 0;
    const int rc = pthread_create(&thread->handle, &attr, body, arg);
    pthread_attr_destroy(&attr);
    if (rc != 0) {
        thread->running = 0;
        thread->handle = pthread_t{};
    }
    pthread_mutex_unlock(&thread->mutex);
    return rc;
}

bool rcpThreadCancel(RcpThread* thread)
{
    pthread_mutex_lock(&thread->mutex);
    const bool cancel = thread->running != 0 && thread->stopping == 0;
    if (cancel) {
        thread->stopping = 1;
        pthread_cancel(thread->handle);
    }
    pthread_mutex_unlock(&thread->mutex);
    return cancel;
}

void rcpThreadStopping(RcpThread* thread)
{
    pthread_setcancelstate(PTHREAD_CANCEL_DISABLE, nullptr);
    pthread_mutex_lock(&thread->mutex);
    thread->stopping = 1;
    pthread_mutex_unlock(&thread->mutex);
}

void rcpThreadEnded(RcpThread* thread)
{
    pthread_mutex_lock(&thread->mutex);
    thread->running = 0;
    thread->handle = pthread_t{};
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
