// Holds off thread cancellation for a scope.
//
// Command workers may be cancelled at their time-out. A few short steps must
// not be cut in half (a log line, a descriptor being closed, a destructor
// that would otherwise be unwound from inside); a cancel that arrives meanwhile
// takes effect at the worker's next cancellation point.
#pragma once

#include <pthread.h>

class CancelGuard {
public:
    CancelGuard() { pthread_setcancelstate(PTHREAD_CANCEL_DISABLE, &previous_); }
    ~CancelGuard()
    {
        int ignored = 0;
        pthread_setcancelstate(previous_, &ignored);
    }
    CancelGuard(const CancelGuard&) = delete;
    CancelGuard& operator=(const CancelGuard&) = delete;

private:
    int previous_ = PTHREAD_CANCEL_ENABLE;
};
