// The window time-out queue. It has its own small lock so that queueing and
// removing never wait for drawing or dispatch under the toolkit lock.
#pragma once

#include <lite/event_loop.h>

#include <stdint.h>

namespace lite {

// What a pass may run: time-outs due at `now` that were queued before the
// pass began.
struct TimeoutMark {
    int64_t nowUs;
    uint64_t seqLimit;
};

TimeoutMark markTimeouts();

// Takes the first time-out (due order, then queue order) that the mark
// allows out of the queue. False when there is none.
bool takeDueTimeout(const TimeoutMark& mark, LiteTimeoutFunc* func, int* arg);

// Due time (monotonic microseconds) of the earliest pending time-out, or -1.
int64_t nextTimeoutDueUs();

}  // namespace lite
