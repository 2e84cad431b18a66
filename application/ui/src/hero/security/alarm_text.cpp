// The time and date of the vehicle's last alarm as the security pages write them.
#include "alarm_text.h"

#include "calendar_days.h"
#include "lang_lookup.h"

#include <stdio.h>
#include <string.h>

namespace {

// The date formats: separator, day before month, year in front.
struct DateFormat {
    char separator;
    bool dayFirst;
    bool yearFirst;
};

// formatId is the index into this table, so the order of the rows must not change.
constexpr DateFormat kDateFormats[] = {
    {'-', false, false},  // 0: month-day-year
    {'.', true, false},   // 1: day.month.year
    {'/', false, false},  // 2: month/day/year
    {'/', true, false},   // 3: day/month/year
    {'-', true, false},   // 4: day-month-year
    {'.', false, true},   // 5: year.month.day
    {'/', false, true},   // 6: year/month/day
    {'-', false, true},   // 7: year-month-day
};
constexpr unsigned kDateFormatCount = sizeof kDateFormats / sizeof kDateFormats[0];

// Both bounds count as valid. The callers' upper bounds have two digits, so the remainder changes
// no value and the text fits the four bytes.
void twoDigits(char (&field)[4], unsigned value, unsigned first, unsigned last)
{
    if (value >= first && value <= last) {
        snprintf(field, sizeof field, "%02u", value % 100);
    } else {
        snprintf(field, sizeof field, "--");
    }
}

// snprintf's length, or what fitted when it cut; a cut never ends inside a
// character of several bytes.
int finished(char* out, size_t size, int written)
{
    // After a failed snprintf the content of out is not to be relied on, so it is made empty.
    if (written < 0) {
        out[0] = '\0';
        return 0;
    }
    if (static_cast<size_t>(written) < size) {
        return written;
    }
    size_t end = size - 1;
    while (end > 0 && (static_cast<unsigned char>(out[end]) & 0xC0) == 0x80) {
        --end;
    }
    out[end] = '\0';
    return static_cast<int>(end);
}

}  // namespace

int formatAlarmTime(char* out, size_t size, unsigned hour, unsigned minute, bool twelveHour)
{
    if (out == nullptr || size == 0) {
        return 0;
    }
    // Hours 13 to 23 lose 12, so 15:05 reads 03:05 with the PM text. An hour of 24 or more stays
    // as it is and fails the range check below.
    const unsigned shownHour = twelveHour && hour > 12 && hour < 24 ? hour - 12 : hour;
    char hourText[4];
    char minuteText[4];
    twoDigits(hourText, shownHour, 0, 23);
    if (hour > 23) {
        snprintf(hourText, sizeof hourText, "--");
    }
    twoDigits(minuteText, minute, 0, 59);
    if (!twelveHour) {
        return finished(out, size, snprintf(out, size, "%s:%s", hourText, minuteText));
    }
    // Chosen by the hour as it came in, because a shown 03 could be either half of the day.
    const char* half = get_lang_str_by_tag(hour < 12 ? "LS_AC_LABEL_AM" : "LS_AC_LABEL_PM");
    return finished(out, size, snprintf(out, size, "%s:%s %s", hourText, minuteText, half));
}

int formatAlarmDate(char* out, size_t size, unsigned month, unsigned day, unsigned formatId, int year)
{
    if (out == nullptr || size == 0) {
        return 0;
    }
    out[0] = '\0';
    const bool withYear = year >= 0;
    // Has to come before the table is indexed, as formatId is not limited by the caller.
    if (formatId >= kDateFormatCount) {
        if (withYear) {
            return 0;
        }
        formatId = 0;
    }
    const DateFormat& f = kDateFormats[formatId];
    char monthText[4];
    char dayText[4];
    twoDigits(monthText, month, 1, 12);
    // Without a year, 29 February may be a real day.
    const int monthDays = withYear ? core::daysInMonth(year, static_cast<int>(month))
                                   : core::mostDaysInMonth(static_cast<int>(month));
    // With no day count for the month the limit is 31, so a bad month does not also blank the day.
    // 29 February shows "--" with the year 2015, but is kept without a year.
    twoDigits(dayText, day, 1, monthDays > 0 ? static_cast<unsigned>(monthDays) : 31);
    // 5 March 2015 becomes 05.03.2015 in format 1 and 2015.03.05 in format 5.
    const char* first = f.dayFirst ? dayText : monthText;
    const char* second = f.dayFirst ? monthText : dayText;
    const char s = f.separator;
    int written;
    if (!withYear) {
        written = snprintf(out, size, "%s%c%s", first, s, second);
    } else if (f.yearFirst) {
        written = snprintf(out, size, "%04d%c%s%c%s", year, s, first, s, second);
    } else {
        written = snprintf(out, size, "%s%c%s%c%04d", first, s, second, s, year);
    }
    return finished(out, size, written);
}

bool isAlarmToday(unsigned month, unsigned day, time_t now)
{
    struct tm local {};
    localtime_r(&now, &local);
    // tm_mon counts from 0, so March is 2 there and 3 in the alarm record.
    return day == static_cast<unsigned>(local.tm_mday) && month == static_cast<unsigned>(local.tm_mon) + 1;
}
