/*
 * Reads the clock, date and distance settings out of the coding bytes in the info manager's image
 * and answers with strftime patterns or unit numbers. Each getter fetches its byte again on every
 * call, so a changed image shows at the next call and nothing has to be refreshed.
 */
#include "im_formats.h"

#include "info_manager.h"
#include "rke_bits.h"

#include "key_root.h"
#include "logging.h"

#include <time.h>

namespace {

constexpr size_t kDateFormatByte = 8;
constexpr size_t kClockUnitByte = 9;
constexpr size_t kFeatureByte = 11;

// Date formats by the coding's date format id (0 to 15).
constexpr const char* kDateFormats[16] = {
    "%Y/%m/%d", "%d.%m.%Y", "%m/%d/%Y", "%d/%m/%Y", "%d-%m-%Y", "%Y.%m.%d", "%Y/%m/%d", "%Y-%m-%d",
    "%Y-%m-%d", "%Y-%m-%d", "%Y-%m-%d", "%Y-%m-%d", "%Y-%m-%d", "%Y-%m-%d", "%Y-%m-%d", "%Y-%m-%d",
};

// Unit code of the coding to the unit the pages use: 2 and 3 as they are,
// 0 and 1 as 1.
constexpr int kUnitCodes[4] = {1, 1, 2, 3};

constexpr uint32_t kClock12Hour = 1;
constexpr uint32_t kMiles = 2;

uint8_t coding(size_t byte)
{
    return reinterpret_cast<const uint8_t*>(&getInfoManager()->image)[byte];
}

}  // namespace

// Formats local time and returns the characters written, without the terminator. "09:05" needs a
// size of at least 6; with less, strftime returns 0 and the buffer must not be read.
int get_current_time_str(char* buffer, size_t size)
{
    const time_t now = keyroot::now();
    struct tm t;
    localtime_r(&now, &t);
    return static_cast<int>(strftime(buffer, size, get_time_format(), &t));
}

const char* get_date_format()
{
    return kDateFormats[rke::bits(coding(kDateFormatByte), 0, 4)];
}

const char* get_time_format()
{
    // The 12-hour pattern carries no AM or PM mark, so 15:05 comes out as "03:05".
    return is_12hr_time_format() ? "%I:%M" : "%H:%M";
}

bool is_12hr_time_format()
{
    log_info(LOG_MODULE_INFO_MANAGER, "[%s]is_12hr_time_format", __func__);
    return rke::bits(coding(kClockUnitByte), 4, 2) == kClock12Hour;
}

int get_coding_unit_b9()
{
    return kUnitCodes[rke::bits(coding(kClockUnitByte), 6, 2)];
}

// Only field value 2 gives 2; 0, 1 and 3 all give 1. get_coding_unit_b9 differs in passing 3
// through.
int get_distance_unit()
{
    return rke::bits(coding(kFeatureByte), 6, 2) == kMiles ? 2 : 1;
}
