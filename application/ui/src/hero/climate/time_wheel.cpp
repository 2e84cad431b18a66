// The endless hour and minute wheel of the time picker pages: drag, coast and snap.
#include "time_wheel.h"

#include "box_geometry.h"
#include "climate_slots.h"
#include "climate_timer_ops.h"
#include "lang_lookup.h"
#include "lang_widgets.h"
#include "palette.h"
#include "state.h"
#include "time_stamp.h"
#include "ui_log.h"

#include <lite/event_loop.h>

#include <stdlib.h>

namespace {

// Six labels are recycled as an endless column of numbers behind a window five rows high.
// Dragging, coasting and snapping all move them through scrollTimeWheel, which also keeps topValue
// and selectedValue in step with the labels. A release starts coasting or goes straight to the
// snap, depending on speed; coasting ends in the snap, which brings a value to rest in the middle
// row. Both animations run as idle callbacks that queue their own next step and measure time from
// lastStep, and stopTimeWheelAnimation cancels them.
constexpr int kWheelY = 70;
constexpr int kWheelWidth = 90;
constexpr int kWheelHeight = 150;
constexpr int kVisibleRows = 5;
constexpr int kLabelHeight = 22;
constexpr int kDeceleration = 150;
constexpr int kMaxSpeed = 320;
constexpr int kMinutes = 60;

struct WheelPlace {
    int hourX;
    int minuteX;
    int hours;
};
// By clock mode: 24-hour, 12-hour.
constexpr WheelPlace kPlaces[2] = {{30, 120, 24}, {10, 75, 12}};

void monotonicNow(struct timespec* now)
{
    clock_gettime(CLOCK_MONOTONIC, now);
}

const WheelPlace& place()
{
    return kPlaces[twelveHour() ? 1 : 0];
}

const char* hourText(int value)
{
    return hours_num[value];
}

const char* minuteText(int value)
{
    return min_num[value];
}

// Centres a label in its row: (30 - 22) / 2 = 4. Positions in labelY include this offset, so it is
// subtracted wherever a distance in whole rows matters.
int offset(const TimeWheel* w)
{
    return (w->rowPitch - w->labelHeight) / 2;
}

int sign(int v)
{
    return v > 0 ? 1 : (v < 0 ? -1 : 0);
}

void placeLabel(TimeWheel* w, int i)
{
    utilSetLiteBoxPosition(LITE_BOX(w->labels[i]), 0, w->labelY[i]);
}

void redraw(TimeWheel* w)
{
    lite_reinit_box_and_children(w->box);
    redrawBoxInParent(w->box);
}

int inertiaIdle(void* data);
int snapIdle(void* data);

void queue(TimeWheel* w, LiteIdleFunc step)
{
    lite_enqueue_idle_callback(step, w, &w->idleCallbackId);
}

// The clock is stamped before queueing, so that the first step measures from here and not from an
// earlier animation, which would make it jump.
void startWheelSnap(TimeWheel* w)
{
    timeWheelClock(&w->lastStep);
    queue(w, snapIdle);
}

void startWheelInertia(TimeWheel* w)
{
    timeWheelClock(&w->lastStep);
    queue(w, inertiaIdle);
}

int inertiaIdle(void* data)
{
    timeWheelInertiaStep(static_cast<TimeWheel*>(data));
    return 0;
}

int snapIdle(void* data)
{
    timeWheelSnapStep(static_cast<TimeWheel*>(data));
    return 0;
}

// Leaves lastStep alone: the caller stores now only once it has really moved, so that fractions of
// a pixel add up over short steps.
int32_t elapsedMs(const TimeWheel* w, struct timespec* now)
{
    timeWheelClock(now);
    return diff_ms(*now, w->lastStep);
}

}  // namespace

// Every time reading of the animations goes through this pointer, so replacing it controls them
// all. The default is monotonic, so setting the wall clock cannot disturb a running animation.
void (*timeWheelClock)(struct timespec* now) = monotonicNow;

TimeWheel* createTimeWheel(LiteBox* page, bool isHour)
{
    TimeWheel* w = static_cast<TimeWheel*>(calloc(1, sizeof(TimeWheel)));
    if (w == nullptr) {
        return nullptr;
    }
    const WheelPlace& p = place();
    w->x = isHour ? p.hourX : p.minuteX;
    w->y = kWheelY;
    w->width = kWheelWidth;
    w->height = kWheelHeight;
    w->valueCount = isHour ? p.hours : kMinutes;
    w->visibleRows = kVisibleRows;
    // The spare label fills the gap at the edge while the rows are partly scrolled.
    w->labelCount = kVisibleRows + 1;
    w->labelHeight = kLabelHeight;
    w->rowPitch = kWheelHeight / kVisibleRows;
    w->topValue = 0;
    w->selectedValue = 2;
    w->valueText = isHour ? hourText : minuteText;
    w->deceleration = kDeceleration;
    w->idleCallbackId = -1;
    if (lite_new_box(&w->box, page, w->x, w->y, w->width, w->height) != DFB_OK) {
        free(w);
        return nullptr;
    }
    for (int i = 0; i < w->labelCount; ++i) {
        w->labelY[i] = (i - (w->labelCount - w->visibleRows) / 2) * w->rowPitch + offset(w);
        const DFBRectangle rect{0, w->labelY[i], w->width, w->rowPitch};
        if (lite_new_label(w->box, &rect, nullptr, kLabelHeight, &w->labels[i]) != DFB_OK) {
            // A failed label leaves an empty slot, but its labelY is still kept and moved, so the
            // other labels wrap correctly. Code that touches a label must test for null.
            w->labels[i] = nullptr;
            continue;
        }
        lite_set_label_alignment(w->labels[i], LITE_LABEL_CENTER);
        lite_set_label_color(w->labels[i], &Colors[PALETTE_WHITE]);
        vek_lite_set_label_text_by_str(w->labels[i], w->valueText(i));
    }
    return w;
}

// Adapts an existing wheel to the current clock mode. Label texts, topValue and selectedValue stay
// as they were until setTimeWheelValue is called.
void layoutTimeWheel(TimeWheel* w, bool isHour)
{
    if (w == nullptr) {
        return;
    }
    const WheelPlace& p = place();
    w->x = isHour ? p.hourX : p.minuteX;
    w->valueCount = isHour ? p.hours : kMinutes;
    w->valueText = isHour ? hourText : minuteText;
    utilSetLiteBoxPosition(w->box, w->x, w->y);
    for (int i = 0; i < w->labelCount; ++i) {
        if (w->labels[i] != nullptr) {
            lite_reinit_box_and_children(LITE_BOX(w->labels[i]));
            lite_set_label_alignment(w->labels[i], LITE_LABEL_CENTER);
        }
    }
    redraw(w);
}

void setTimeWheelValue(TimeWheel* w, int v)
{
    // A nonzero lastDragY means a drag is in progress; a value set now would pull the wheel from
    // under the finger.
    if (w == nullptr || w->lastDragY != 0) {
        return;
    }
    w->selectedValue = v;
    // The value belongs in the third row, so the top row is two less, wrapped: v = 0 of 24 gives
    // 22, and the labels read 22, 23, 0, 1, 2, 3. v must lie between 0 and valueCount - 1.
    w->topValue = (v - 2 + w->valueCount) % w->valueCount;
    for (int i = 0; i < w->labelCount; ++i) {
        w->labelY[i] = i * w->rowPitch + offset(w);
        if (w->labels[i] != nullptr) {
            vek_lite_set_label_text_by_str(w->labels[i], w->valueText((v - 2 + i + w->valueCount) % w->valueCount));
            placeLabel(w, i);
        }
    }
    redraw(w);
}

// The labels are visited from the leading edge, so that a label wrapping to
// the other edge takes the value next to the one already there.
void scrollTimeWheel(TimeWheel* w, int d)
{
    if (w == nullptr || d == 0) {
        return;
    }
    const int n = w->labelCount;
    int top = 0;
    int bottom = 0;
    for (int i = 1; i < n; ++i) {
        if (w->labelY[i] > w->labelY[bottom]) {
            bottom = i;
        }
        if (w->labelY[i] < w->labelY[top]) {
            top = i;
        }
    }
    for (int j = 0; j < n; ++j) {
        // Wrapping only rotates the labels, so ascending indexes from the top one always run down
        // the column. A label wraps at most once per call.
        const int i = d < 0 ? (top + j) % n : (bottom - j + n) % n;
        w->labelY[i] += d;
        const int rel = w->labelY[i] - offset(w);
        if (rel <= -w->rowPitch) {
            w->labelY[i] += w->height + w->rowPitch;
            w->topValue = (w->topValue + 1) % w->valueCount;
            if (w->labels[i] != nullptr) {
                vek_lite_set_label_text_by_str(w->labels[i],
                                               w->valueText((w->topValue + w->visibleRows) % w->valueCount));
            }
            w->selectedValue = (w->topValue + 2) % w->valueCount;
        } else if (rel >= w->height) {
            w->labelY[i] -= w->height + w->rowPitch;
            w->topValue = (w->topValue - 1 + w->valueCount) % w->valueCount;
            if (w->labels[i] != nullptr) {
                vek_lite_set_label_text_by_str(w->labels[i], w->valueText(w->topValue));
            }
            // The label just wrapped sits above the window, so the middle is three below it. From
            // rest with top value 0 of 24, moving down one pixel puts 23 at -29, and 23 + 3 still
            // selects 2.
            w->selectedValue = (w->topValue + 3) % w->valueCount;
        }
        if (w->labels[i] != nullptr) {
            placeLabel(w, i);
        }
    }
    redraw(w);
}

int timeWheelTopLabel(const TimeWheel* w)
{
    for (int i = 0; i < w->labelCount; ++i) {
        // At rest the spare label may lie one row above the window, so two labels can match;
        // either gives the snap a distance of zero.
        if (w->labelY[i] <= offset(w)) {
            return i;
        }
    }
    return w->labelCount - 1;
}

void timeWheelSnapStep(TimeWheel* w)
{
    const int rel = w->labelY[timeWheelTopLabel(w)] - offset(w);
    const int up = rel + w->rowPitch;
    const int down = -rel;
    // Takes the shorter way to a row boundary, upwards on a tie. With rel = -20, up is 10 and down
    // is 20, so the target is -10.
    const int target = up > down ? down : -up;
    const int speed = sign(target) * 3 * w->rowPitch;
    struct timespec now;
    const int32_t elapsed = elapsedMs(w, &now);
    int step = static_cast<int>(static_cast<int64_t>(elapsed) * speed / 1000);
    if (abs(step) < abs(target)) {
        // At 90 pixels a second, 11 ms still rounds to zero; keeping the old lastStep lets the
        // time build up until a pixel is due.
        if (step != 0) {
            w->lastStep = now;
        }
        UI_LOG_DEBUG("[%s][%d]:animation loop");
        queue(w, snapIdle);
    } else {
        step = target;
    }
    scrollTimeWheel(w, step);
}

void timeWheelInertiaStep(TimeWheel* w)
{
    struct timespec now;
    const int32_t elapsed = elapsedMs(w, &now);
    const int step = static_cast<int>(static_cast<int64_t>(elapsed) * w->velocity / 1000);
    const int slow = static_cast<int>(static_cast<int64_t>(elapsed) * w->deceleration / 1000);
    // Waits until both values reach a whole unit. At 320, 6 ms would move a pixel but slow by 0,
    // and such steps would never brake the wheel.
    if (step == 0 || slow == 0) {
        queue(w, inertiaIdle);
        return;
    }
    w->lastStep = now;
    scrollTimeWheel(w, step);
    const int velocity = w->velocity - slow * sign(w->velocity);
    // Braking past zero flips the sign; if the result is larger than before, it counts as stopped:
    // 5 - 12 = -7 becomes 0.
    w->velocity = abs(velocity) > abs(w->velocity) ? 0 : velocity;
    // The limit equals the snap speed, so the snap takes over without a visible change of pace.
    if (abs(w->velocity) > 3 * w->rowPitch) {
        queue(w, inertiaIdle);
    } else {
        w->velocity = 0;
        startWheelSnap(w);
    }
}

void stopTimeWheelAnimation(TimeWheel* w)
{
    if (w == nullptr) {
        return;
    }
    if (w->idleCallbackId != 0) {
        lite_remove_idle_callback(w->idleCallbackId);
        w->idleCallbackId = 0;
        w->velocity = 0;
    }
    // A release the page never saw (lost connection, a suspend) must not
    // leave the wheel refusing every value shown on it.
    w->lastDragY = 0;
}

void dragTimeWheel(TimeWheel* w, bool released)
{
    if (w == nullptr) {
        return;
    }
    if (released) {
        w->lastDragY = 0;
        int v = gUiCtl.speedY;
        if (abs(v) > kMaxSpeed) {
            v = sign(v) * kMaxSpeed;
        }
        w->velocity = v;
        if (abs(v) > 3 * w->rowPitch) {
            startWheelInertia(w);
        } else {
            startWheelSnap(w);
        }
        return;
    }
    const int offsetY = gUiCtl.dy;
    // dy counts from the start of the drag, so only the change since the last call is scrolled:
    // 12, then 20, moves 12 and then 8.
    const int d = offsetY - w->lastDragY;
    if (d != 0) {
        scrollTimeWheel(w, d);
        w->lastDragY = offsetY;
    }
}

// The borders do not count. In 24-hour mode x = 120, where the wheels meet, hits neither; in
// 12-hour mode they overlap, and x = 80 hits both.
bool isPointInTimeWheel(const TimeWheel* w, int x, int y)
{
    return w != nullptr && x > w->x && x < w->x + w->width && y > w->y && y < w->y + w->height;
}
