#include "time_stamp.h"

#include <limits>

int32_t diff_ms(struct timespec a, struct timespec b)
{
    // The whole difference in nanoseconds first, then truncated: truncating
    // the nanosecond part alone counted a stamp 1 ns before a second's
    // boundary as a full millisecond, so a time-out could fire up to a
    // millisecond early.
    const int64_t seconds = static_cast<int64_t>(a.tv_sec) - static_cast<int64_t>(b.tv_sec);
    // Beyond the 32-bit range of milliseconds in any case (and kept clear of
    // overflowing the nanoseconds).
    constexpr int64_t kFarSeconds = std::numeric_limits<int32_t>::max() / 1000 + 2;
    if (seconds > kFarSeconds) {
        return std::numeric_limits<int32_t>::max();
    }
    if (seconds < -kFarSeconds) {
        return std::numeric_limits<int32_t>::min();
    }
    const int64_t ns = seconds * 1000000000LL +
                       (static_cast<int64_t>(a.tv_nsec) - static_cast<int64_t>(b.tv_nsec));
    const int64_t ms = ns / 1000000;
    // A stamp left alone for weeks must still count as long past, not wrap
    // round to a negative age.
    if (ms > std::numeric_limits<int32_t>::max()) {
        return std::numeric_limits<int32_t>::max();
    }
    if (ms < std::numeric_limits<int32_t>::min()) {
        return std::numeric_limits<int32_t>::min();
    }
    return static_cast<int32_t>(ms);
}

int is_expired(struct timespec* stamp, int32_t periodMs)
{
    if (stamp == nullptr) {
        return 0;
    }
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    if (diff_ms(now, *stamp) >= periodMs) {
        *stamp = now;
        return 1;
    }
    return 0;
}
