// The process-wide state of the touch capability tests. Only one test runs
// at a time; the flags another command's thread sets or reads ("off", the
// report flag, the auto-run) are atomic.
#pragma once

#include <atomic>
#include <stdint.h>
#include <time.h>

// The sample record of one test run: the input node and the last position
// and pressure it reported.
struct tp_touch_sample {
    int fd;
    int32_t x;
    int32_t y;
    int32_t pressure;
};

enum tp_test_mode {
    TP_MODE_GRID = 0,
    TP_MODE_DRAW = 1,
    TP_MODE_ACCURACY = 2,
    TP_MODE_JITTER = 3,
    TP_MODE_LINEARITY = 4,
    TP_MODE_SENSITIVITY = 5,
    TP_MODE_REPORT_RATE = 6,
    TP_MODE_GO_ON = 7,
};

constexpr int TP_ROW_TARGETS = 9;
constexpr int TP_COLUMN_TARGETS = 16;
constexpr int TP_TRAIL_LENGTH = 15;

struct tp_test_state {
    std::atomic<int> mode{TP_MODE_GRID};
    // Centre of the current target in pixels: every solid line and circle
    // drawn sets it.
    int target_x = 0;
    int target_y = 0;
    bool pass = true;
    // Distance sum and sample count of the current circle, series or line.
    double sum = 0;
    int count = 0;
    int limit_selector = 0;  // accuracy: 0 outer limit, 1 inner
    bool armed = false;      // accuracy, touch anywhere: a press waits for its lift
    bool anchored = false;   // jitter: the series has its anchor
    bool started = false;    // sensitivity: the stroke has left its start
    bool end_reached = false;
    int sensitivity_start_x = 0;
    int sensitivity_start_y = 0;
    int sensitivity_end_x = 0;
    int sensitivity_end_y = 0;
    int linearity_horizontal = 1;
    double last_distance = 0;  // linearity: of the last pressed frame
    bool row_hit[TP_ROW_TARGETS] = {};
    bool column_hit[TP_COLUMN_TARGETS] = {};
    int trail_x[TP_TRAIL_LENGTH] = {};
    int trail_y[TP_TRAIL_LENGTH] = {};
    int trail_count = 0;
    // Report rate: started by the first press, then frames counted with
    // alternate clock stamps.
    bool rate_started = false;
    int rate_frames = 0;
    bool stamp_toggle = false;
    struct timespec t1 = {};
    double accumulated_ms = 0;

    std::atomic<bool> go_on{false};
    std::atomic<bool> force_close{false};
    std::atomic<bool> report_to_port{true};
    std::atomic<bool> auto_run{false};
};

extern tp_test_state g_tp;

// Clears what one step of a test counts (sum, count and the step's own
// progress flags).
void tp_reset_step(void);
