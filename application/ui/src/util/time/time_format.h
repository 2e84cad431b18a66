// Time and date as the pages, the status bar and the info manager show and
// set them: wall-clock texts in local time of the key's clock, in the 12- or
// 24-hour format and the date format the vehicle's coding selects.
#pragma once

#include "ui_services.h"

#include <stddef.h>
#include <time.h>

struct hour12_t {
    int hour;  // 1 to 12
    int pm;    // 1 for hours above 11
};

// 0 -> {12, 0}, 12 -> {12, 1}, 13 -> {1, 1}.
hour12_t convertHourTo12h(int hour);

// The time of day of stamp: "%I:%M %p" when the coding asks for the 12-hour
// clock, else "%H:%M". The strftime length.
int formatTimeStrWithNoon(time_t stamp, char* out, size_t size);

// 1 when the local date and time differ from the key's clock by more than
// 5 seconds either way.
int cmpSystemTime(int year, int month, int day, int hour, int minute, int second);

// 1 when year and month (1 to 12) lie before the current local month.
int is_past_time(int year, int month);
