// Monotonic time for due times of time-outs and loop deadlines.
#pragma once

#include <stdint.h>
#include <time.h>

namespace lite {

inline int64_t monotonicUs()
{
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

inline int64_t monotonicMs()
{
    return monotonicUs() / 1000;
}

}  // namespace lite
