// Millisecond arithmetic on monotonic time stamps.
#pragma once

#include <stdint.h>
#include <time.h>

// (a - b) in milliseconds, the sub-millisecond part truncated toward zero.
// Differences beyond the 32-bit range are held at its ends.
int32_t diff_ms(struct timespec a, struct timespec b);

// 1 when at least periodMs have passed on CLOCK_MONOTONIC since *stamp; the
// stamp then moves to now. Otherwise 0 and the stamp stays.
int is_expired(struct timespec* stamp, int32_t periodMs);
