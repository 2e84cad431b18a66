// Arithmetic on struct timespec for the link's deadlines.
#pragma once

#include <pthread.h>
#include <stdint.h>
#include <time.h>

namespace utility {

struct timespec timespec_from_ms(uint64_t ms);
// Field-wise sum, normalised.
struct timespec timespec_add(const struct timespec& a, const struct timespec& b);
// Brings nsec into [0, 1e9), carrying whole seconds into sec.
void set_normalized_timespec(struct timespec& ts, time_t sec, int64_t nsec);

// Now on the monotonic clock plus ms: the deadline of every timed wait of the
// link. The wall clock is set from vehicle data, and a step of it must not
// stretch or cut short a hand-shake.
struct timespec monotonic_deadline(uint64_t ms);

// A condition variable whose timed waits run on the monotonic clock.
int init_monotonic_cond(pthread_cond_t& cond);

}  // namespace utility
