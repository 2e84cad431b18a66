/*
 * Implements the scoped mutex holder and the deadline arithmetic behind the link's timed waits. A
 * deadline is the monotonic clock plus a span in milliseconds, and it suits only condition
 * variables that wait on that same clock, as those from init_monotonic_cond do.
 */
#include "utility/ScopedLocker.h"
#include "utility/timespec_utils.h"

#include "logging.h"

namespace threads {

ScopedLocker::ScopedLocker(pthread_mutex_t& mutex) : _mutex(mutex)
{
    const int rc = pthread_mutex_lock(&_mutex);
    if (rc != 0) {
        log_error(LOG_MODULE_SPI, "%s:%d:%s(): pthread_mutex_lock(&mutex) failed with result %d", __FILE__,
                  __LINE__, __func__, rc);
    }
}

ScopedLocker::~ScopedLocker()
{
    const int rc = pthread_mutex_unlock(&_mutex);
    if (rc != 0) {
        log_error(LOG_MODULE_SPI, "%s:%d:%s(): pthread_mutex_unlock(&mutex) failed with result %d", __FILE__,
                  __LINE__, __func__, rc);
    }
}

}  // namespace threads

namespace utility {

namespace {
constexpr int64_t kNsPerSec = 1000000000LL;
}

struct timespec timespec_from_ms(uint64_t ms)
{
    struct timespec ts;
    ts.tv_sec = static_cast<time_t>(ms / 1000);
    // 2500 ms gives 2 s and 500 * 1000000 = 500000000 ns.
    ts.tv_nsec = static_cast<long>((ms % 1000) * 1000000ULL);
    return ts;
}

void set_normalized_timespec(struct timespec& ts, time_t sec, int64_t nsec)
{
    while (nsec >= kNsPerSec) {
        nsec -= kNsPerSec;
        ++sec;
    }
    // 5 s and -1 ns become 4 s and 999999999 ns.
    while (nsec < 0) {
        nsec += kNsPerSec;
        --sec;
    }
    ts.tv_sec = sec;
    ts.tv_nsec = static_cast<long>(nsec);
}

struct timespec timespec_add(const struct timespec& a, const struct timespec& b)
{
    struct timespec sum;
    // 1.7 s + 0.5 s sums to 1 s and 1200000000 ns, which normalises to 2 s and 200000000 ns.
    set_normalized_timespec(sum, a.tv_sec + b.tv_sec, static_cast<int64_t>(a.tv_nsec) + b.tv_nsec);
    return sum;
}

struct timespec monotonic_deadline(uint64_t ms)
{
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return timespec_add(now, timespec_from_ms(ms));
}

int init_monotonic_cond(pthread_cond_t& cond)
{
    pthread_condattr_t attr;
    pthread_condattr_init(&attr);
    // The default is the realtime clock, against which a monotonic deadline would normally lie far
    // in the past and the wait would time out at once.
    pthread_condattr_setclock(&attr, CLOCK_MONOTONIC);
    const int rc = pthread_cond_init(&cond, &attr);
    pthread_condattr_destroy(&attr);
    return rc;
}

}  // namespace utility
