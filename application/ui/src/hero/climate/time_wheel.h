// An endless wheel of two-digit values (hours or minutes) on the time
// picker pages: six labels recycled for any number of values, dragged by the
// finger, coasting after a fling and snapping so that one value stands in
// the centre row. UI thread only; its steps run as the toolkit's idle
// callbacks.
#pragma once

#include <lite/box.h>
#include <lite/label.h>

#include <stdint.h>
#include <time.h>

constexpr int kTimeWheelLabels = 6;

struct TimeWheel {
    int x;
    int y;
    int width;
    int height;
    LiteBox* box;
    int valueCount;
    int visibleRows;
    int labelCount;
    int labelHeight;
    int rowPitch;
    int topValue;
    int selectedValue;
    LiteLabel* labels[kTimeWheelLabels];
    // The label positions inside the wheel box, kept beside the boxes.
    int labelY[kTimeWheelLabels];
    const char* (*valueText)(int value);
    int velocity;
    int deceleration;
    int lastDragY;
    struct timespec lastStep;
    int idleCallbackId;
};

// The monotonic clock the wheel steps read; tests replace it.
extern void (*timeWheelClock)(struct timespec* now);

// Builds the wheel on page at the place of the current clock mode, its
// labels showing values 0 to 5. Null when the toolkit refuses.
TimeWheel* createTimeWheel(LiteBox* page, bool isHour);
// Takes the current clock mode: place, number of values, texts, labels.
void layoutTimeWheel(TimeWheel* wheel, bool isHour);
// Shows value in the centre row; nothing while a drag is in progress.
void setTimeWheelValue(TimeWheel* wheel, int value);
// Moves the labels by delta pixels (positive: down), recycling those that
// leave the wheel.
void scrollTimeWheel(TimeWheel* wheel, int delta);
// A finger move on the wheel (the drag offset of gUiCtl), or its release.
void dragTimeWheel(TimeWheel* wheel, bool released);
void stopTimeWheelAnimation(TimeWheel* wheel);
bool isPointInTimeWheel(const TimeWheel* wheel, int x, int y);
// The label at the top line, which a snap aligns.
int timeWheelTopLabel(const TimeWheel* wheel);
// One step of the coasting and of the snap, as the idle callback runs them.
void timeWheelInertiaStep(TimeWheel* wheel);
void timeWheelSnapStep(TimeWheel* wheel);
