// The time and date of the vehicle's last alarm as the security pages
// write them: the security page's status line and the alarm information's
// paragraph share these, the paragraph's date with the year.
#pragma once

#include <stddef.h>
#include <time.h>

// Room the pages give the texts.
constexpr size_t ALARM_TIME_TEXT_SIZE = 20;
constexpr size_t ALARM_DATE_TEXT_SIZE = 16;

// "hh:mm", or with the 12-hour clock "hh:mm " and the language's AM or PM
// text; an hour of 24 or more shows "--" (and PM), a minute of 60 or more
// "--". Always terminated within size; a language text too long for it is
// cut at a character's start. The length written.
int formatAlarmTime(char* out, size_t size, unsigned hour, unsigned minute, bool twelveHour);

// Month and day in the order and with the separator of the date format;
// "--" for a field out of range, and for a day the month lacks in the year
// (without a year, in every year). With year below 0: the two fields only, and formats 8
// and above written as format 0. With a year: formats 0 to 4 add it last,
// 5 to 7 first; formats 8 and above leave out empty. The length written.
int formatAlarmDate(char* out, size_t size, unsigned month, unsigned day, unsigned formatId, int year);

// The alarm's month (1 to 12) and day are those of the local date at now;
// the year is not compared.
bool isAlarmToday(unsigned month, unsigned day, time_t now);
