/*
 * Judges touch frames, one function per test mode, with tp_handle_frame choosing by g_tp.mode.
 * Nothing is kept here between frames: counters, flags and targets live in g_tp, which the runs
 * prepare before they start reading. A frame function draws what it saw, updates that state and
 * says whether the step goes on, is done or has broken off. A measurement over its limit clears
 * g_tp.pass but does not end the step, so the verdict is read after the run.
 */
#include "tp_modes.h"

#include "pmq_reply.h"
#include "tp_draw.h"
#include "tp_framebuffer.h"
#include "tp_geometry.h"
#include "tp_state.h"

#include <stdio.h>
#include <stdlib.h>
#include <time.h>

namespace {

constexpr int kRowY = 160;
constexpr int kColumnX = 120;
constexpr int kTrailSquare = 5;
constexpr int kSamplesPerStep = 20;
constexpr int kAccuracyWindowPx = 29;
// Indexed by limit_selector: 0 takes 2.5 mm, anything else 2.0 mm.
constexpr double kAccuracyLimitMm[] = {2.5, 2.0};
constexpr double kJitterRingMm = 1.0;
constexpr double kJitterLimitMm = 1.5;
constexpr double kLinearityLimitMm = 1.5;
constexpr double kLinearityEndMm = 5.0;
constexpr int kLinearityEndX = 180;
constexpr int kLinearityEndY = 280;
constexpr int kSensitivityStartX = 9;
constexpr int kSensitivityStartAway = 50;
constexpr int kSensitivityEndX = 9;
constexpr int kSensitivityEndY = 19;
constexpr int kRateFrames = 200;

// The format must take three ints and then a double, in that order, since the arguments are passed
// on as they stand. Nothing is sent unless reporting to the port is on.
void report(const char* fmt, int a, int b, int c, double d)
{
    if (!g_tp.report_to_port.load()) {
        return;
    }
    char text[96];
    snprintf(text, sizeof text, fmt, a, b, c, d);
    send_result(text);
}

void reportLine(const char* fmt, int v, double d)
{
    if (!g_tp.report_to_port.load()) {
        return;
    }
    char text[64];
    snprintf(text, sizeof text, fmt, v, d);
    send_result(text);
}

// Marks the first target of a line whose capture window holds the touch;
// the square of a newly hit target is erased.
void hitTarget(bool* hit, int count, int (*centre)(int), int along, int limit, int cx, int cy, bool row)
{
    for (int i = 0; i < count; ++i) {
        const int t = centre(i);
        const int low = t - TP_GRID_CAPTURE_PX > 0 ? t - TP_GRID_CAPTURE_PX : 0;
        const int high = t + TP_GRID_CAPTURE_PX < limit ? t + TP_GRID_CAPTURE_PX : limit;
        // Both bounds are exclusive and neighbouring windows overlap. A target at 40 takes 26 to
        // 54 and the one at 60 takes 46 to 74, so a touch at 50 goes to the first, and 60 is
        // marked only from 55 on.
        if (low < along && along < high) {
            if (!hit[i]) {
                hit[i] = true;
                fb_fill_square(row ? t : cx, row ? cy : t, 1, TP_GRID_TARGET_PX, TP_GRID_TARGET_PX);
            }
            // Leaves even when the target was hit before, so an overlapping neighbour is not
            // marked in its place.
            return;
        }
    }
}

int drawFrame(int x, int y)
{
    // A full trail loses its oldest square from the screen and the arrays first, which keeps the
    // write below inside them.
    if (g_tp.trail_count == TP_TRAIL_LENGTH) {
        fb_fill_square(g_tp.trail_x[0], g_tp.trail_y[0], 1, kTrailSquare, kTrailSquare);
        for (int i = 1; i < TP_TRAIL_LENGTH; ++i) {
            g_tp.trail_x[i - 1] = g_tp.trail_x[i];
            g_tp.trail_y[i - 1] = g_tp.trail_y[i];
        }
        --g_tp.trail_count;
    }
    g_tp.trail_x[g_tp.trail_count] = x;
    g_tp.trail_y[g_tp.trail_count] = y;
    ++g_tp.trail_count;
    fb_fill_square(x, y, 0, kTrailSquare, kTrailSquare);
    // Drawing has no end of its own; ts_read leaves this mode through a stop flag or a failed
    // read.
    return TP_STEP_GOING;
}

// A sample is the lift (pressure 0) after a press, near the target or
// anywhere once the circle has its first sample.
int accuracyFrame(int x, int y, int pressure)
{
    // Arming on the press makes each press give at most one sample, however many frames of
    // pressure 0 follow it.
    if (pressure != 0) {
        g_tp.armed = true;
        return TP_STEP_GOING;
    }
    const bool near = abs(x - g_tp.target_x) <= kAccuracyWindowPx && abs(y - g_tp.target_y) <= kAccuracyWindowPx;
    // Only the first sample has to be near. After that a stray lift counts too, and its distance
    // can fail the test.
    if (!g_tp.armed || (!near && g_tp.count == 0)) {
        return TP_STEP_GOING;
    }
    g_tp.armed = false;
    tp_draw_dot(x, y, TP_GREEN);
    const double d = tp_distance_mm(g_tp.target_x, g_tp.target_y, x, y);
    g_tp.sum += d;
    ++g_tp.count;
    report(" %3d (%3d , %3d), d = %.2f\n", g_tp.count, x, y, d);
    // A pixel is about 0.164 mm, so the outer limit of 2.5 mm passes 15 pixels (2.47 mm) and fails
    // 16 (2.63 mm). The step still collects all its samples.
    if (d > kAccuracyLimitMm[g_tp.limit_selector != 0 ? 1 : 0]) {
        g_tp.pass = false;
    }
    if (g_tp.count < kSamplesPerStep) {
        return TP_STEP_GOING;
    }
    if (g_tp.report_to_port.load()) {
        send_result("cir accuracy test finished.\n");
    }
    return TP_STEP_DONE;
}

int jitterFrame(int x, int y, int pressure)
{
    // The first pressed frame sets the centre: drawing the ring makes it the target that later
    // distances are taken from. That frame is not counted as a sample.
    if (!g_tp.anchored) {
        if (pressure == 0) {
            return TP_STEP_GOING;
        }
        g_tp.anchored = true;
        fb_draw_circle_px(x, y, kJitterRingMm, 2, 0, TP_RED);
        tp_draw_dot(x, y, TP_BLUE);
        return TP_STEP_GOING;
    }
    // With all samples in, the step waits for the lift. Ending while still pressed would let the
    // next series anchor itself on the same touch.
    if (g_tp.count >= kSamplesPerStep) {
        return pressure == 0 ? TP_STEP_DONE : TP_STEP_GOING;
    }
    if (pressure == 0) {
        // A lift in mid-series keeps the count and the centre, and the next press carries on from
        // there.
        return TP_STEP_GOING;
    }
    tp_draw_dot(x, y, TP_GREEN);
    const double d = tp_distance_mm(g_tp.target_x, g_tp.target_y, x, y);
    g_tp.sum += d;
    ++g_tp.count;
    if (d > kJitterLimitMm) {
        g_tp.pass = false;
    }
    report(" %3d (%3d , %3d), d = %.2f\n", g_tp.count, x, y, d);
    return TP_STEP_GOING;
}

int linearityFrame(int x, int y, int pressure)
{
    tp_draw_dot(x, y, TP_GREEN);
    const bool horizontal = g_tp.linearity_horizontal != 0;
    if (pressure != 0) {
        // Only the deviation across the line counts: y for a horizontal line, x for a vertical
        // one. Nine pixels make 1.48 mm and pass, ten make 1.64 mm and fail.
        const int offset = horizontal ? y - g_tp.target_y : x - g_tp.target_x;
        const double d = abs(offset) * tp_mm_per_px;
        g_tp.last_distance = d;
        reportLine(horizontal ? " y = %d , d = %.2f\n" : " x = %d , d = %.2f\n", horizontal ? y : x, d);
        if (d > kLinearityLimitMm) {
            g_tp.pass = false;
        }
        return TP_STEP_GOING;
    }
    const bool pastEnd = horizontal ? x >= kLinearityEndX : y >= kLinearityEndY;
    // The lift ends the line only beyond the end mark and when the last pressed frame was less
    // than 5 mm off the line. Any other lift leaves the line open for another stroke.
    if (!pastEnd || g_tp.last_distance >= kLinearityEndMm) {
        return TP_STEP_GOING;
    }
    return TP_STEP_DONE;
}

int sensitivityFrame(int x, int y, int pressure)
{
    tp_draw_dot(x, y, TP_GREEN);
    if (!g_tp.started) {
        // The stroke counts as begun once it is within 9 pixels of the start column and more than
        // 50 from the start mark's y. With the mark at (43, 308) that is x 34 to 52 and, going up,
        // y below 258. Lifts before that are ignored.
        if (pressure != 0 && abs(x - g_tp.sensitivity_start_x) <= kSensitivityStartX &&
            abs(y - g_tp.sensitivity_start_y) > kSensitivityStartAway) {
            g_tp.started = true;
        }
        return TP_STEP_GOING;
    }
    if (pressure == 0) {
        // end_reached stays set once the touch has been in the end window, so the lift itself may
        // happen elsewhere.
        return g_tp.end_reached ? TP_STEP_DONE : TP_STEP_BROKEN;
    }
    if (abs(x - g_tp.sensitivity_end_x) <= kSensitivityEndX && abs(y - g_tp.sensitivity_end_y) <= kSensitivityEndY) {
        g_tp.end_reached = true;
    }
    return TP_STEP_GOING;
}

int reportRateFrame(int pressure)
{
    if (pressure == 0) {
        return TP_STEP_GOING;
    }
    // The first pressed frame only starts the measurement and is neither stamped nor counted.
    if (!g_tp.rate_started) {
        g_tp.rate_started = true;
        return TP_STEP_GOING;
    }
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    // Frames are timed in pairs: one stamps t1, the next adds the time since. 200 frames give 100
    // intervals, and the gap between one pair and the next is left out.
    if (!g_tp.stamp_toggle) {
        g_tp.t1 = now;
        printf("tt1.s = %ld , tt1.ns = %ld \n", static_cast<long>(now.tv_sec), static_cast<long>(now.tv_nsec));
    } else {
        printf("tt2.s = %ld , tt2.ns = %ld \n\n", static_cast<long>(now.tv_sec), static_cast<long>(now.tv_nsec));
        // The nanosecond part may be negative and still adds up: from 1.9 s to 2.1 s is 1000 - 800
        // = 200 ms.
        g_tp.accumulated_ms += static_cast<double>(now.tv_sec - g_tp.t1.tv_sec) * 1000.0 +
                               static_cast<double>(now.tv_nsec - g_tp.t1.tv_nsec) / 1e6;
    }
    g_tp.stamp_toggle = !g_tp.stamp_toggle;
    return ++g_tp.rate_frames >= kRateFrames ? TP_STEP_DONE : TP_STEP_GOING;
}

int goOnFrame(int pressure)
{
    // Needs a press and then a lift, so a panel at rest cannot move the sequence on.
    if (pressure != 0) {
        g_tp.armed = true;
        return TP_STEP_GOING;
    }
    if (!g_tp.armed) {
        printf("please touch anywhere!!\n");
        return TP_STEP_GOING;
    }
    g_tp.armed = false;
    g_tp.go_on = true;
    printf("go_next ");
    return TP_STEP_DONE;
}

}  // namespace

int tp_row_target_x(int i)
{
    // Targets are 20 pixels apart, the same as their size, so the squares touch: i = 3 is centred
    // on 100 and covers about 90 to 110.
    return 40 + 20 * i;
}

int tp_column_target_y(int i)
{
    return 10 + 20 * i;
}

int tp_grid_test(int x, int y, int pressure)
{
    // Frames without pressure are no touch, and the record may have been zeroed by a lift.
    if (pressure == 0) {
        return 0;
    }
    // The row and the column are checked independently, so one touch where they cross can mark a
    // target in each.
    if (kRowY - TP_GRID_CAPTURE_PX < y && y < kRowY + TP_GRID_CAPTURE_PX) {
        hitTarget(g_tp.row_hit, TP_ROW_TARGETS, tp_row_target_x, x, TP_SCREEN_WIDTH, x, kRowY, true);
    }
    if (kColumnX - TP_GRID_CAPTURE_PX < x && x < kColumnX + TP_GRID_CAPTURE_PX) {
        hitTarget(g_tp.column_hit, TP_COLUMN_TARGETS, tp_column_target_y, y, TP_SCREEN_HEIGHT, kColumnX, y, false);
    }
    for (bool hit : g_tp.row_hit) {
        if (!hit) {
            return 0;
        }
    }
    for (bool hit : g_tp.column_hit) {
        if (!hit) {
            return 0;
        }
    }
    return 1;
}

int tp_handle_frame(int x, int y, int pressure)
{
    switch (g_tp.mode.load()) {
    case TP_MODE_GRID:
        return tp_grid_test(x, y, pressure) == 1 ? TP_STEP_DONE : TP_STEP_GOING;
    case TP_MODE_DRAW:
        return drawFrame(x, y);
    case TP_MODE_ACCURACY:
        return accuracyFrame(x, y, pressure);
    case TP_MODE_JITTER:
        return jitterFrame(x, y, pressure);
    case TP_MODE_LINEARITY:
        return linearityFrame(x, y, pressure);
    case TP_MODE_SENSITIVITY:
        return sensitivityFrame(x, y, pressure);
    case TP_MODE_REPORT_RATE:
        return reportRateFrame(pressure);
    case TP_MODE_GO_ON:
        return goOnFrame(pressure);
    // Frames in a mode without a function are dropped and the reading goes on.
    default:
        return TP_STEP_GOING;
    }
}
