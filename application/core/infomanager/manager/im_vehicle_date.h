// The vehicle's date and time in the closures section of the image; the
// year is the info manager's year field.
#pragma once

#include <stdint.h>
#include <time.h>

struct VehicleDate {
    int month, day, hour, minute, second;
};

VehicleDate im_vehicle_date(const uint8_t* image);
// month 1..12, a day the month has in the stored year, hour 0..23, minute
// and second 0..59.
bool isValidDate(const uint8_t* image);
// mktime of the date in the given year, as local time.
time_t im_vehicle_local_time(int year, const VehicleDate& d);
