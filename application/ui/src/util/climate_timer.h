// The climate and departure timers as the climate screens keep them: one
// record per timer, filled from the vehicle's form, compared with the
// vehicle's own copy; weekday names, the widgets of one timer row and the
// request that clears the additional timer.
#pragma once

#include <lite/button.h>
#include <lite/image.h>
#include <lite/label.h>

#include <stdint.h>

typedef struct ClimateTimer {
    // The vehicle's timer id (4 to 7), set by the climate screens.
    uint32_t id;
    int32_t hour;
    int32_t minute;
    // Flag i is bit i of the vehicle's weekday mask.
    uint8_t weekday[7];
    uint8_t active;
    // The vehicle's time was out of range when the record was filled.
    uint8_t invalid;
} ClimateTimer;

// Weekday flags from the mask; a minute outside 0..59 or an hour outside
// 0..23 is stored as 0 and marks the record invalid. The id stays.
void fillClimateTimerInfo(ClimateTimer* timer, uint8_t weekdayMask, int minute, int hour, uint8_t active);
// Same hour, minute, weekdays and invalid flag; false when either is null.
bool isEqualTime(const ClimateTimer* a, const ClimateTimer* b);
// 1 when any weekday flag differs, else 0.
int isSettingTimeChange(const ClimateTimer* a, const ClimateTimer* b);
// Whether the screen's timer equals the vehicle's stored timer of that id
// (4 to 7) and the stored time is in range.
bool isTimeSetCorrect(int timerId, const ClimateTimer* screen);
// The current language's short name of weekday 0 (Sunday) to 6; null for
// any other index.
const char* get_weekday_shortcut(int index);

// The widgets of one timer row in parent: the check image and button, the
// time, am/pm and weekday labels set up from their tags, and the button that
// opens the timer's settings over the rest of the row.
void createTimerGroup(LiteBox* parent, LiteImage** image, LiteButton** button, LiteLabel** numberLabel,
                      LiteLabel** timeLabel, LiteLabel** weekdayLabel, LiteButton** selectButton);
// Puts the weekday label under the reference box when text fits in 148 px,
// else at x 26.
void align_info_timer(const char* text, LiteLabel* label, LiteBox* reference);
// Asks the vehicle to clear the additional timer (7). 0.
int delete_aditional_timer(void);
