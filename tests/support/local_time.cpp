/*
 * Turns a local calendar date into seconds since 1970 through mktime.
 */
#include "local_time.h"

namespace keytest {

time_t localTime(int year, int month, int day, int hour, int minute, int second)
{
    struct tm t = {};
    // March 2024 is stored as 124 and 2.
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    t.tm_isdst = -1;
    return mktime(&t);
}

}  // namespace keytest
