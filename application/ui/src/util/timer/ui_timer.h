// The application's one-shot or repeating millisecond timer. Each running
// timer has a worker thread of its own that polls CLOCK_MONOTONIC every
// millisecond and calls the callback on that thread.
//
// The owner sets a record up once with timer_setup and then uses it only
// through its four operations, passing the record itself first:
//   timer.start(&timer, ms, repeat, callback, argument)
//   timer.resetTimeout(&timer, ms)   timer.refresh(&timer)   timer.stop(&timer)
// A callback may stop or restart its own timer.
#pragma once

#include <pthread.h>
#include <stdint.h>
#include <time.h>

#include <atomic>

typedef int (*ui_timer_callback_t)(void* argument);

struct ui_timer_t {
    // Start of the current period on CLOCK_MONOTONIC in nanoseconds; read it
    // as a time stamp with timer_start_time. The fields below that the owner
    // and the worker share are atomics: each side sees the other's change at
    // its next access.
    std::atomic<int64_t> startTime;
    std::atomic<uint8_t> running;  // 1 from start until stop, also once a one-shot has fired
    std::atomic<uint8_t> repeat;
    pthread_t thread;
    std::atomic<ui_timer_callback_t> callback;
    std::atomic<void*> argument;
    std::atomic<int32_t> timeout;  // period in milliseconds

    int (*start)(ui_timer_t* timer, int32_t ms, uint8_t repeat, ui_timer_callback_t callback, void* argument);
    int (*resetTimeout)(ui_timer_t* timer, int32_t ms);
    int (*refresh)(ui_timer_t* timer);
    int (*stop)(ui_timer_t* timer);
};

// Clears the record (a running timer is stopped first) and installs the
// operations. Callback and timeout keep their values. 0, or -1 for no record.
int timer_setup(ui_timer_t* timer);

// The start of the current period as a CLOCK_MONOTONIC time stamp.
struct timespec timer_start_time(const ui_timer_t* timer);
