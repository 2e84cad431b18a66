// A pthread mutex held for a scope: the pages' own state locks beside the
// page mutex (PageLock).
#pragma once

#include <pthread.h>

class [[nodiscard]] MutexLock {
public:
    explicit MutexLock(pthread_mutex_t* mutex) : mutex_(mutex) { pthread_mutex_lock(mutex_); }
    ~MutexLock() { pthread_mutex_unlock(mutex_); }
    MutexLock(const MutexLock&) = delete;
    MutexLock& operator=(const MutexLock&) = delete;

private:
    pthread_mutex_t* mutex_;
};
