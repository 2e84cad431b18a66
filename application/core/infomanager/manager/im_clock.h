// The year used with the vehicle's date, the last-update time stamp, the
// cold-boot test and the factory default time. Every wall-clock read goes
// through the board clock (keyroot::now).
#pragma once

#include <stdint.h>

constexpr uint32_t IM_LAST_UPDATE_RESET_AGE = 172800;  // two days, in seconds

uint32_t get_year();
// A year outside 1980..2106 is stored as 2013.
void set_year(uint32_t year);
// Last-update time = now - two days.
void reset_last_update_time();
// True when the real-time clock reads 1970 or cannot be read.
bool is_cold_boot();
// Sets the clock from "/factory/default_time" ("YYYYMMDDhhmmss"); a file in
// a wrong format sets 2013-07-01 17:22:00; no file leaves the clock alone.
void set_default_time();
