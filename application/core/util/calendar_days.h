// Days of a month in the Gregorian calendar: a date from the vehicle or an
// alarm record names a real day only when its day is among them.
#pragma once

namespace core {

constexpr bool isLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// Month 1 to 12; 0 for any other month.
constexpr int daysInMonth(int year, int month)
{
    constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) {
        return 0;
    }
    return month == 2 && isLeapYear(year) ? 29 : kDays[month - 1];
}

// The most days the month has in any year (29 for February).
constexpr int mostDaysInMonth(int month)
{
    return month == 2 ? 29 : daysInMonth(1, month);
}

}  // namespace core
