/*
 * Reads the vehicle's date and time out of the image, checks them and converts them to a time_t,
 * with the year supplied separately.
 */
#include "im_vehicle_date.h"

#include "im_clock.h"
#include "rke_bits.h"

#include "calendar_days.h"

VehicleDate im_vehicle_date(const uint8_t* image)
{
    // The initialisers follow the member order, not the byte order: the minute is in byte 6, the
    // second in byte 5.
    return VehicleDate{
        static_cast<int>(rke::bits(image[3], 0, 4)), static_cast<int>(rke::bits(image[4], 0, 5)),
        static_cast<int>(rke::bits(image[0], 3, 5)), static_cast<int>(rke::bits(image[6], 0, 6)),
        static_cast<int>(rke::bits(image[5], 0, 6)),
    };
}

bool isValidDate(const uint8_t* image)
{
    const VehicleDate d = im_vehicle_date(image);
    // mktime would roll a day the month lacks into the next month.
    return d.day >= 1 && d.day <= core::daysInMonth(static_cast<int>(get_year()), d.month) && d.hour <= 23 &&
           d.minute <= 59 && d.second <= 59;
}

time_t im_vehicle_local_time(int year, const VehicleDate& d)
{
    struct tm t = {};
    t.tm_year = year - 1900;
    t.tm_mon = d.month - 1;
    t.tm_mday = d.day;
    t.tm_hour = d.hour;
    t.tm_min = d.minute;
    t.tm_sec = d.second;
    // Lets mktime decide whether daylight saving time applies on that date.
    t.tm_isdst = -1;
    return mktime(&t);
}
