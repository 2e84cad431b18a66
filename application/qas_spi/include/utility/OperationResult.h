// A one-shot result slot between two threads: one sets, one waits. The value
// stays available until reset, so a result that arrives before anyone waits
// is not lost.
#pragma once

#include "ScopedLocker.h"
#include "timespec_utils.h"

#include <errno.h>
#include <pthread.h>

namespace threads {
namespace async {

// Hands one value from a setting thread to a waiting one, using a flag and a condition variable
// under one mutex. Waiting does not consume the value: later waits return it at once until a reset
// clears the flag. T must accept 0, and resetIf also needs ==.
template <typename T>
class OperationResult {
public:
    OperationResult() : _available(false), _value(0)
    {
        pthread_mutex_init(&_mutex, nullptr);
        utility::init_monotonic_cond(_cond);
    }
    ~OperationResult()
    {
        pthread_cond_destroy(&_cond);
        pthread_mutex_destroy(&_mutex);
    }
    OperationResult(const OperationResult&) = delete;
    OperationResult& operator=(const OperationResult&) = delete;

    void setResult(T value)
    {
        ScopedLocker lock(_mutex);
        // A second result set before a reset replaces the first.
        _value = value;
        _available = true;
        pthread_cond_signal(&_cond);
    }

    int waitForResult(T& out)
    {
        ScopedLocker lock(_mutex);
        // Tested again after each wake-up, since pthread_cond_wait may return without a signal.
        while (!_available) {
            pthread_cond_wait(&_cond, &_mutex);
        }
        out = _value;
        return 0;
    }

    int waitForResult(unsigned ms, T& out)
    {
        ScopedLocker lock(_mutex);
        const int rc = timedWaitLocked(ms);
        // On a timeout, out keeps what the caller put there.
        if (rc == 0) {
            out = _value;
        }
        return rc;
    }

    int waitForResultAvailable(unsigned ms)
    {
        ScopedLocker lock(_mutex);
        return timedWaitLocked(ms);
    }

    bool isAvailable()
    {
        ScopedLocker lock(_mutex);
        return _available;
    }

    // Forgets the value only when it is this one.
    void resetIf(T value)
    {
        ScopedLocker lock(_mutex);
        if (_available && _value == value) {
            _value = 0;
            _available = false;
        }
    }

    void reset()
    {
        ScopedLocker lock(_mutex);
        _value = 0;
        _available = false;
    }

private:
    int timedWaitLocked(unsigned ms)
    {
        // Fixed once, before the loop, so spurious wake-ups do not lengthen the wait.
        const struct timespec deadline = utility::monotonic_deadline(ms);
        while (!_available) {
            if (pthread_cond_timedwait(&_cond, &_mutex, &deadline) == ETIMEDOUT) {
                // The result may have been set between the timeout and the mutex being taken
                // again, so the flag decides, not the return code.
                return _available ? 0 : ETIMEDOUT;
            }
        }
        return 0;
    }

    bool _available;
    T _value;
    pthread_mutex_t _mutex;
    pthread_cond_t _cond;
};

}  // namespace async
}  // namespace threads
