// The touch input node as the capability tests read it.
#pragma once

#include "tp_state.h"

#include <atomic>
#include <memory>

struct tp_sample_closer {
    void operator()(tp_touch_sample* sample) const;
};
// A sample record that closes its node when it goes away.
using tp_sample_ptr = std::unique_ptr<tp_touch_sample, tp_sample_closer>;

// Opens the node read-only into a fresh, zeroed sample record; null when it
// does not open.
tp_sample_ptr open_cnd_fd(const char* path);

// 0 when the node reports key and absolute events with x, y and pressure
// (a touch screen), 1 when not.
int ts_check_fd(const tp_touch_sample* sample);

enum {
    TS_READ_DONE = 0,
    TS_READ_FAILED = -1,
    TS_READ_TIMED_OUT = -2,
    TS_READ_CLOSED = -3,
    TS_READ_STROKE_BROKEN = -5,
};

// Reads events and hands each frame to the current mode until the mode's
// step is done. One of the results above.
int ts_read(tp_touch_sample* sample, std::atomic<int>* timed_out);
