// Holds a pthread mutex for the life of a scope. A failure to lock or unlock
// is logged and the caller goes on: the link has no way to recover from a
// broken mutex, and stopping the thread would only hide the fault.
#pragma once

#include <pthread.h>

namespace threads {

class ScopedLocker {
public:
    explicit ScopedLocker(pthread_mutex_t& mutex);
    ~ScopedLocker();
    ScopedLocker(const ScopedLocker&) = delete;
    ScopedLocker& operator=(const ScopedLocker&) = delete;

private:
    pthread_mutex_t& _mutex;
};

}  // namespace threads
