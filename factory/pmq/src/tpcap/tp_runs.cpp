/*
 * Carries the touch tests from start to reply: open the node, map the screen, draw the targets,
 * read frames until each step ends, show the verdict and answer the station. The frame functions
 * judge the touches and leave their findings in g_tp, which the runs set up beforehand and read
 * afterwards. tp_draw_test serves the grid and free drawing, tp_cap_test the measuring modes and
 * the tap that moves on, and tp_report_rate the frame rate. tp_autorun chains the last two under
 * one mapping and ends by switching the power off.
 */
#include "tp_runs.h"

#include "key_root.h"
#include "pmq_reply.h"
#include "pmq_serial.h"
#include "pmq_file.h"
#include "tp_draw.h"
#include "tp_framebuffer.h"
#include "tp_geometry.h"
#include "tp_glyphs.h"
#include "tp_input.h"
#include "tp_modes.h"
#include "tp_state.h"

#include <stdio.h>
#include <sys/reboot.h>
#include <unistd.h>

namespace {

constexpr const char kTouchNode[] = "/dev/input/event1";
constexpr const char kUsbOnline[] = "/sys/class/power_supply/usb/online";
constexpr int kScreenCentreX = TP_SCREEN_WIDTH / 2;
constexpr int kScreenCentreY = TP_SCREEN_HEIGHT / 2;
constexpr int kPassColour = 4;
constexpr int kFailColour = 5;
constexpr int kWordScale = 4;
constexpr int kDigitScale = 3;

// Releases the mapping a run took for itself, also when a time-out cancels
// the run.
struct OwnMapping {
    // Stays false during an auto-run, whose mapping has to outlast the single test.
    bool own = false;
    ~OwnMapping()
    {
        if (own) {
            uninit_framebuffer();
        }
    }
};

struct AccuracyTarget {
    double x, y, radius;
    int limit;  // 0 outer, 1 inner
};

// Positions and radii are in millimetres. The radius only sizes the ring; the limit is chosen
// separately, so the centre target, at 38.64 / 2 by 53.72 / 2, has a 2.0 mm ring and the 2.5 mm
// limit.
constexpr AccuracyTarget kAccuracyTargets[] = {
    {19.32, 26.86, 2.0, 0},
    {12.6, 15.43, 2.0, 1}, {12.6, 38.29, 2.0, 1}, {23.98, 15.43, 2.0, 1}, {23.98, 38.29, 2.0, 1},
    {8.5, 6.5, 2.5, 0},    {8.5, 26.86, 2.5, 0},  {8.5, 48.22, 2.5, 0},
    {30.14, 6.5, 2.5, 0},  {30.14, 26.86, 2.5, 0}, {30.14, 48.22, 2.5, 0},
};

constexpr int kJitterSeries = 7;
constexpr double kLinearityRowsMm[] = {9, 18, 27, 36, 45};
constexpr double kLinearityColumnsMm[] = {8, 14, 20, 26};
constexpr double kLineStartMm = 5.0;
constexpr double kLineOffsetMm = 1.5;
constexpr double kSpiralStepMm = 5;

struct Verdict {
    const char* ok;
    const char* failed;
};

// Called only for modes below TP_MODE_GO_ON; the default supplies the sensitivity texts.
Verdict verdictOf(int mode)
{
    switch (mode) {
    case TP_MODE_ACCURACY:
        return {"accuracy test ok", "accuracy test failed"};
    case TP_MODE_JITTER:
        return {"Jitter test ok", "Jitter test failed"};
    case TP_MODE_LINEARITY:
        return {"linearlity test ok", "linearlity test failed"};
    default:
        return {"Sensitivity test ok", "Sensitivity test failed"};
    }
}

bool reporting()
{
    return g_tp.report_to_port.load();
}

void sendAverage(double average)
{
    if (reporting()) {
        char text[48];
        snprintf(text, sizeof text, " average = %.3f \n", average);
        send_result(text);
    }
}

int step(tp_touch_sample* sample, std::atomic<int>* timed_out)
{
    // The reset comes after the targets are drawn, so tp_reset_step must leave alone what was set
    // for this step: the target position, limit_selector, linearity_horizontal and the sensitivity
    // start and end points.
    tp_reset_step();
    return ts_read(sample, timed_out);
}

int runAccuracy(tp_touch_sample* sample, std::atomic<int>* timed_out)
{
    int rc = TS_READ_DONE;
    for (const AccuracyTarget& t : kAccuracyTargets) {
        fb_draw_circle_mm(t.x, t.y, t.radius, 2, 0, TP_RED);
        g_tp.limit_selector = t.limit;
        rc = step(sample, timed_out);
        if (rc != TS_READ_DONE) {
            break;
        }
        // A step that ends as done has exactly 20 samples, so this divisor has to follow
        // kSamplesPerStep in the accuracy frames.
        sendAverage(g_tp.sum / 20.0);
    }
    return rc;
}

int runJitter(tp_touch_sample* sample, std::atomic<int>* timed_out)
{
    int rc = TS_READ_DONE;
    // Nothing is drawn beforehand: each series takes its centre from wherever the panel is pressed
    // first.
    for (int i = 0; i < kJitterSeries; ++i) {
        rc = step(sample, timed_out);
        if (rc != TS_READ_DONE) {
            break;
        }
        sendAverage(g_tp.count > 0 ? g_tp.sum / g_tp.count : 0.0);
    }
    return rc;
}

// Three lines: dotted at both sides, solid (the target) in the middle.
void drawLineTriple(double x, double y, double length, bool horizontal)
{
    // The side lines are shifted across the line's direction, in y for a horizontal line and in x
    // for a vertical one.
    const double dx = horizontal ? 0 : kLineOffsetMm;
    const double dy = horizontal ? kLineOffsetMm : 0;
    fb_draw_line_mm(x - dx, y - dy, length, 2, horizontal, 1, TP_RED);
    fb_draw_line_mm(x, y, length, 2, horizontal, 0, TP_RED);
    fb_draw_line_mm(x + dx, y + dy, length, 2, horizontal, 1, TP_RED);
}

int runLinearity(tp_touch_sample* sample, std::atomic<int>* timed_out)
{
    g_tp.linearity_horizontal = 1;
    for (double y : kLinearityRowsMm) {
        // The line runs from 5 mm to 33.64 mm, about pixel 208, so a stroke lifted from x 180 on
        // counts as complete although it stops short of the end.
        drawLineTriple(kLineStartMm, y, TP_PANEL_WIDTH_MM - 2 * kLineStartMm, true);
        const int rc = step(sample, timed_out);
        if (rc != TS_READ_DONE) {
            return rc;
        }
    }
    // The rows are wiped so that the columns are not drawn across them.
    tp_fb_clear();
    g_tp.linearity_horizontal = 0;
    for (double x : kLinearityColumnsMm) {
        drawLineTriple(x, kLineStartMm, TP_PANEL_HEIGHT_MM - 2 * kLineStartMm, false);
        const int rc = step(sample, timed_out);
        if (rc != TS_READ_DONE) {
            return rc;
        }
    }
    return TS_READ_DONE;
}

// A rectangular spiral from the start mark at the bottom left inwards.
int runSensitivity(tp_touch_sample* sample, std::atomic<int>* timed_out)
{
    const double s = kSpiralStepMm;
    // Each turn draws left, top, right and bottom, 5 mm further in than the last. In the first,
    // the left line runs from y 7 for 44.72 mm to 51.72, the start. In the second, it runs from 12
    // for 34.72 mm to 46.72, where it meets the first turn's bottom line.
    for (int i = 0; i < 2; ++i) {
        fb_draw_line_mm(7 + s * i, 7 + s * i, 39.72 - s * (2 * i - 1), 2, 0, 0, TP_RED);
        fb_draw_line_mm(7 + s * i, 7 + s * i, 24.64 - 2 * s * i, 2, 1, 0, TP_RED);
        fb_draw_line_mm(7 + 24.64 - s * i, 7 + s * i, 39.72 - 2 * s * i, 2, 0, 0, TP_RED);
        fb_draw_line_mm(7 + s * (i + 1), 7 + 39.72 - s * i, 24.64 - s * (2 * i + 1), 2, 1, 0, TP_RED);
    }
    // Drawn last so that the blue mark covers the lowest 5 mm of the red left line, y 46.72 to
    // 51.72.
    fb_draw_line_mm(7.0, 46.72, 5.0, 2, 0, 0, TP_BLUE);
    // The end point is the left end of the second bottom line, (17, 41.72) mm or pixel (105, 248).
    // It has to move with the spiral's step and number of turns.
    g_tp.sensitivity_end_x = tp_mm_to_px_x(7 + s * 2);
    g_tp.sensitivity_end_y = tp_mm_to_px_y(7 + 39.72 - s);
    g_tp.sensitivity_start_x = tp_mm_to_px_x(7.0);
    g_tp.sensitivity_start_y = tp_mm_to_px_y(51.72);
    return step(sample, timed_out);
}

void drawVerdict(bool pass)
{
    // Four glyphs of 8 pixels at scale 4 are 128 wide, so the word covers x 56 to 184. It uses the
    // result colours, so fb_set_colour must have run for the current mapping.
    fb_draw_word(kScreenCentreX, kScreenCentreY, pass ? TP_FONT_PASS : TP_FONT_FAIL, pass ? kPassColour : kFailColour,
                 kWordScale);
}

}  // namespace

// Thread body for the grid and free drawing; the mode must be set before it starts. It reads
// without a time-out flag, so apart from a finished grid or a failed read it runs until
// force_close is set.
void* tp_draw_test(void*)
{
    // The node and the mapping are let go of before the station hears the
    // outcome: its next command may map the framebuffer at once.
    const char* error = nullptr;
    bool passed = false;
    bool closed = false;
    {
        tp_sample_ptr sample = open_cnd_fd(kTouchNode);
        if (!sample) {
            send_response("open_cnd_fd failed", PMQ_STATUS_ERROR);
            return nullptr;
        }
        if (init_framebuffer() != 0) {
            // This way out replies from inside the block, so the node is closed by hand before the
            // station hears of the failure.
            sample.reset();
            send_response("init_framebuffer failed", PMQ_STATUS_ERROR);
            return nullptr;
        }
        OwnMapping mapping{true};
        tp_fb_clear();
        // Hits and trail from an earlier run would otherwise count towards this one.
        for (bool& hit : g_tp.row_hit) {
            hit = false;
        }
        for (bool& hit : g_tp.column_hit) {
            hit = false;
        }
        g_tp.trail_count = 0;
        // Read once, so the targets drawn and the verdict belong to the same mode even if the mode
        // changes during the run.
        const bool grid = g_tp.mode.load() == TP_MODE_GRID;
        if (grid) {
            for (int i = 0; i < TP_ROW_TARGETS; ++i) {
                fb_fill_square(tp_row_target_x(i), TP_SCREEN_HEIGHT / 2, 0, TP_GRID_TARGET_PX, TP_GRID_TARGET_PX);
            }
            for (int i = 0; i < TP_COLUMN_TARGETS; ++i) {
                fb_fill_square(TP_SCREEN_WIDTH / 2, tp_column_target_y(i), 0, TP_GRID_TARGET_PX, TP_GRID_TARGET_PX);
            }
        }
        if (ts_check_fd(sample.get()) != 0) {
            error = "ts_check_fd failed";
        } else {
            const int rc = ts_read(sample.get(), nullptr);
            if (rc == TS_READ_DONE && grid) {
                fb_set_colour();
                drawVerdict(true);
                passed = true;
            } else if (rc == TS_READ_FAILED) {
                error = "ts_read failed";
            } else if (rc == TS_READ_CLOSED) {
                closed = true;
            }
        }
    }
    // Leaving the block has released the mapping and the node. A forced close is reported as a
    // result line, not as a status.
    if (passed) {
        send_response(nullptr, PMQ_STATUS_OK);
    } else if (error != nullptr) {
        send_response(error, PMQ_STATUS_ERROR);
    } else if (closed) {
        send_result("tp force close\n");
    }
    return nullptr;
}

int tp_cap_test(std::atomic<int>* timed_out)
{
    // Cleared first, so it is true afterwards only if this call saw the tap; tp_autorun relies on
    // that.
    g_tp.go_on = false;
    const int mode = g_tp.mode.load();
    int rc = TS_READ_DONE;
    bool pass = false;
    {
        tp_sample_ptr sample = open_cnd_fd(kTouchNode);
        if (!sample) {
            send_response("open_cnd_fd failed", PMQ_STATUS_ERROR);
            return TS_READ_FAILED;
        }
        OwnMapping mapping;
        // In an auto-run the caller already holds the mapping, so it is neither opened nor
        // released here.
        if (!g_tp.auto_run.load()) {
            if (init_framebuffer() != 0) {
                sample.reset();
                send_response("init_framebuffer failed", PMQ_STATUS_ERROR);
                return TS_READ_FAILED;
            }
            mapping.own = true;
        }
        // Waiting for the tap leaves the previous verdict on the screen. The comparison relies on
        // every mode that has a verdict being numbered below TP_MODE_GO_ON.
        if (mode < TP_MODE_GO_ON) {
            tp_fb_clear();
        }
        fb_set_colour();
        // Set once for the whole test and not per step, since one sample over its limit at any
        // target or line must fail the test.
        g_tp.pass = true;
        switch (mode) {
        case TP_MODE_ACCURACY:
            rc = runAccuracy(sample.get(), timed_out);
            break;
        case TP_MODE_JITTER:
            rc = runJitter(sample.get(), timed_out);
            break;
        case TP_MODE_LINEARITY:
            rc = runLinearity(sample.get(), timed_out);
            break;
        case TP_MODE_SENSITIVITY:
            rc = runSensitivity(sample.get(), timed_out);
            break;
        default:
            rc = step(sample.get(), timed_out);
            break;
        }
        // A reading that failed is no measurement: the verdict is failed.
        pass = rc == TS_READ_DONE && g_tp.pass;
        if (mode < TP_MODE_GO_ON) {
            drawVerdict(pass);
        }
    }
    if (mode < TP_MODE_GO_ON && reporting()) {
        const Verdict v = verdictOf(mode);
        send_response(pass ? v.ok : v.failed, PMQ_STATUS_OK);
    }
    // A reading that ran to its end is closed by a second response without text, even when the
    // verdict was failed. One that was cut short sends only the failed verdict.
    if (rc == TS_READ_DONE && reporting()) {
        send_response(nullptr, PMQ_STATUS_OK);
    }
    return rc;
}

void* tp_cap_test_thread(void*)
{
    // Runs the mode already in g_tp without a time-out flag; the result is dropped because the
    // replies carry the outcome.
    tp_cap_test(nullptr);
    return nullptr;
}

int tp_report_rate(std::atomic<int>* timed_out)
{
    g_tp.force_close = false;
    tp_sample_ptr sample = open_cnd_fd(kTouchNode);
    if (!sample) {
        send_response("open_cnd_fd failed", PMQ_STATUS_ERROR);
        return TS_READ_FAILED;
    }
    // Only a mapping the auto-run holds is drawn on.
    const bool draw = g_tp.auto_run.load() && tp_fb_held();
    if (draw) {
        tp_fb_clear();
    }
    g_tp.mode = TP_MODE_REPORT_RATE;
    // The rate counters are set by hand here, as this run calls ts_read directly and not through
    // step.
    g_tp.rate_started = false;
    g_tp.rate_frames = 0;
    g_tp.stamp_toggle = false;
    g_tp.accumulated_ms = 0;
    const int rc = ts_read(sample.get(), timed_out);
    if (rc != TS_READ_DONE) {
        if (reporting()) {
            send_response("ts_read failed", PMQ_STATUS_ERROR);
        }
        return rc;
    }
    // 200 timed frames make 100 intervals, hence the divisor: 1000 ms in total is 10 ms an
    // interval and gives 100 Hz. It has to follow kRateFrames.
    const double rate = 1000.0 / (g_tp.accumulated_ms / 100.0);
    char text[48];
    if (reporting()) {
        snprintf(text, sizeof text, "reportrate : %.2f Hz \n", rate);
        send_result(text);
    } else if (draw) {
        snprintf(text, sizeof text, "%.2f ", rate);
        fb_set_colour();
        // Five glyphs, 24 pixels apart at scale 3, fill x 60 to 180. A rate of 100.00 is therefore
        // shown as 100.0, while 85.47 fits whole.
        for (int i = 0; i < 5 && text[i] != '\0'; ++i) {
            const int glyph = text[i] == '.' ? TP_GLYPH_POINT : text[i] - '0';
            fb_draw_glyph(60 + 24 * i, 160, glyph, TP_FONT_DIGITS, kPassColour, kDigitScale);
        }
    }
    return rc;
}

void tp_autorun(int report, std::atomic<int>* timed_out)
{
    // The auto-run holds the mapping for the tests it runs; whichever way
    // it ends, the flag and the mapping go with it.
    struct AutoRun {
        // True only while the auto-run itself holds a mapping, so returns before the mapping is
        // made release nothing.
        bool mapped = false;
        AutoRun() { g_tp.auto_run = true; }
        ~AutoRun()
        {
            g_tp.auto_run = false;
            if (mapped) {
                uninit_framebuffer();
            }
        }
    } autoRun;
    g_tp.force_close = false;
    g_tp.report_to_port = report != 0;
    // Without reporting, the sequence starts only when the USB supply is gone.
    if (report == 0) {
        if (pmq_file_exists(kUsbOnline) != 0) {
            printf("FATP MT : pmq_touchpanel_test_autorun : USB node error!\n");
            return;
        }
        char online[9];
        // Polled once a second until the first character is 0; a read that fails or gives nothing
        // counts as still plugged in.
        while (pmq_read_file(kUsbOnline, online, 8) < 1 || online[0] != '0') {
            sleep(1);
        }
        printf("pmq_touchpanel_test_autorun : USB Cable remove!\n");
        pmq_serial_close();
        usleep(1500 * 1000);
    }
    if (init_framebuffer() != 0) {
        send_response("init_framebuffer failed", PMQ_STATUS_ERROR);
        return;
    }
    // Set only after the mapping succeeded; from here on any return releases it through the
    // destructor.
    autoRun.mapped = true;
    constexpr int kSequence[] = {TP_MODE_LINEARITY, TP_MODE_ACCURACY, TP_MODE_JITTER, TP_MODE_SENSITIVITY,
                                 TP_MODE_REPORT_RATE};
    for (int mode : kSequence) {
        if (mode == TP_MODE_REPORT_RATE) {
            tp_report_rate(timed_out);
            // The rate is the last thing drawn, so the mapping is given up here and the flag
            // cleared to match. The wait for the tap that follows neither clears the screen nor
            // draws a verdict.
            uninit_framebuffer();
            autoRun.mapped = false;
        } else {
            g_tp.mode = mode;
            tp_cap_test(timed_out);
        }
        // The results of the tests are not looked at: after a failed one the tap still leads on to
        // the next.
        g_tp.mode = TP_MODE_GO_ON;
        tp_cap_test(timed_out);
        // Without the tap, after a time-out, a forced close or a failed read, the sequence ends
        // here and the device stays on.
        if (!g_tp.go_on.load()) {
            return;
        }
    }
    // Reached only when the tap came after every test, whatever the verdicts were; the last screen
    // stays up for three seconds.
    sleep(3);
    keyroot::systemReboot(RB_POWER_OFF);
}
