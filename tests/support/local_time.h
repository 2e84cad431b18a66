// Local dates and times of the tests' clocks.
#pragma once

#include <time.h>

namespace keytest {

// Seconds since 1970 of a local date and time (month 1-12), with summer
// time as the zone has it on that day.
time_t localTime(int year, int month, int day, int hour, int minute, int second = 0);

}  // namespace keytest
