#include "time_stamp.h"

#include <limits>

int32_t diff_ms(struct timespec a, struct timespec b)
{
    const int64_t ms = (static_cast<int64_t>(a.tv_sec) - static_cast<int64_t>(b.tv_sec)) * 1000 +
                       (static_cast<int64_t>(a.tv_nsec) - static_cast<int64_t>(b.tv_nsec)) / 1000000;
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
