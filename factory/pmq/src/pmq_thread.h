// A thread the server starts and joins; results are pthread's error numbers.
#pragma once

#include <pthread.h>

class PmqThread {
public:
    PmqThread() = default;
    ~PmqThread() { join(); }
    PmqThread(const PmqThread&) = delete;
    PmqThread& operator=(const PmqThread&) = delete;

    int start(void* (*fn)(void*), void* arg)
    {
        if (running_) {
            return -1;
        }
        const int rc = pthread_create(&thread_, nullptr, fn, arg);
        running_ = rc == 0;
        return rc;
    }
    int join()
    {
        if (!running_) {
            return 0;
        }
        running_ = false;
        return pthread_join(thread_, nullptr);
    }
    int cancel() { return running_ ? pthread_cancel(thread_) : -1; }

private:
    pthread_t thread_{};
    bool running_ = false;
};

// Starts fn(arg) on a thread that nobody joins. Returns pthread_create's result.
inline int pmq_start_detached(void* (*fn)(void*), void* arg)
{
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
    pthread_t thread;
    const int rc = pthread_create(&thread, &attr, fn, arg);
    pthread_attr_destroy(&attr);
    return rc;
}
