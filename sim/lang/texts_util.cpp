// Stand-in texts of the UI utilities: alarm sensors and time, lights,
// service items with their dates and distances, weekdays and the climate
// timer row.
#include "standin_texts.h"

namespace {

// Every row but the first two takes this font, the "AM" of the time overview included, so a change
// here reaches all records except those set in kTimeFont. It is constexpr because the rows that
// use it are.
constexpr const char* kFont = "NorvaneX";
// The product's Latin .pac: its stand-in sets a time at 38 px within the
// timer setting page's 99 px beside AM or PM, where DejaVu Sans needs 108.
constexpr const char* kTimeFont = "LATIN";
// The size of all rows but two: the timer number writes 24 and the "AM" of the time overview 14
// instead. A change here leaves those two as they are.
constexpr int kSize = 16;

// The values of a row go by position: tag, text, font, size, x, y, alignment. Two numbers swapped
// by mistake therefore still compile. Most rows stand at 0, 0; the three parking and side light
// rows share x 23 and go down in steps of 44 (124, 168, 212), and the last three rows have places
// of their own. The tags are keys, so spellings such as PRETECTION and BREAK belong to them:
// correcting one here renames the record.
constexpr standin::StandinText kRows[] = {
    // The times of the timer pages are set in the font of these two.
    {"LS_AC_LABEL_AM", "AM", kTimeFont, kSize, 0, 0, "left"},
    {"LS_AC_LABEL_PM", "PM", kTimeFont, kSize, 0, 0, "left"},
    {"LS_DWA_SENSOR_NAME_ENGINEHOOD_OR_FRONTLID", "Bonnet or front lid", kFont, kSize, 0, 0, "left"},
    {"LS_DWA_SENSOR_NAME_DRIVER_DOOR", "Driver's door", kFont, kSize, 0, 0, "left"},
    {"LS_DWA_SENSOR_NAME_REAR_DRIVER_DOOR", "Rear door, driver's side", kFont, kSize, 0, 0, "left"},
    {"LS_DWA_SENSOR_NAME_PASSENGER_DOOR", "Passenger door", kFont, kSize, 0, 0, "left"},
    {"LS_DWA_SENSOR_NAME_REAR_PASSENGER_DOOR", "Rear door, passenger side", kFont, kSize, 0, 0, "left"},
    {"LS_DWA_SENSOR_NAME_TRUNKLID", "Boot lid", kFont, kSize, 0, 0, "left"},
    {"LS_DWA_SENSOR_NAME_REAR_WINDOW", "Rear window", kFont, kSize, 0, 0, "left"},
    {"LS_DWA_SENSOR_NAME_INTERIOR_PRETECTION", "Interior protection", kFont, kSize, 0, 0, "left"},
    {"LS_DWA_SENSOR_NAME_TILT_SENSOR", "Tilt sensor", kFont, kSize, 0, 0, "left"},
    {"LS_DWA_SENSOR_NAME_LINE_MONITORING", "Line monitoring", kFont, kSize, 0, 0, "left"},
    {"LS_DWA_SENSOR_NAME_POWER_SUPPLY", "Power supply", kFont, kSize, 0, 0, "left"},
    {"LS_DWA_SENSOR_NAME_PANIC_ALARM", "Panic alarm", kFont, kSize, 0, 0, "left"},
    {"LS_DWA_SENSOR_NAME_AUTHENTICATION", "Authentication", kFont, kSize, 0, 0, "left"},
    {"LS_DWA_SENSOR_NAME_FUNCTION_ACTV_NO_VALUE", "Active, no value", kFont, kSize, 0, 0, "left"},
    {"LS_DWA_SENSOR_NAME_ERROR", "Sensor error", kFont, kSize, 0, 0, "left"},
    {"LS_DWA_SENSOR_NAME_SIGNAL_UNFILLED", "No signal", kFont, kSize, 0, 0, "left"},
    {"LS_LIGHTHERO_RIGHT_PARKING", "Right parking light", kFont, kSize, 23, 124, "left"},
    {"LS_LIGHTHERO_LEFT_PARKING", "Left parking light", kFont, kSize, 23, 168, "left"},
    {"LS_LIGHTHERO_SIDE", "Side lights", kFont, kSize, 23, 212, "left"},
    {"LS_SERVICEHERO_MOTOR", "Engine oil", kFont, kSize, 0, 0, "left"},
    {"LS_SERVICEHERO_FRONTBREAK", "Front brakes", kFont, kSize, 0, 0, "left"},
    {"LS_SERVICEHERO_BREAKFLUID", "Brake fluid", kFont, kSize, 0, 0, "left"},
    {"LS_SERVICEHERO_REARBREAK", "Rear brakes", kFont, kSize, 0, 0, "left"},
    {"LS_SERVICEHERO_VEHICLE", "Vehicle check", kFont, kSize, 0, 0, "left"},
    {"LS_SERVICEHERO_GEARBOX", "Gearbox", kFont, kSize, 0, 0, "left"},
    {"LS_SERVICEHERO_DIESEL_PARTICLE_FILTER", "Diesel particle filter", kFont, kSize, 0, 0, "left"},
    {"LS_SERVICEHERO_SERVICE_INCLUSIVE", "Inclusive service", kFont, kSize, 0, 0, "left"},
    {"LS_SERVICEHERO_VEHICLE_INSPECTION", "Vehicle inspection", kFont, kSize, 0, 0, "left"},
    {"LS_STATUSHERO_CBS_MESSAGE_OVERDUE", "Service overdue", kFont, kSize, 0, 0, "left"},
    {"LS_STATUSHERO_CBS_MESSAGE_REQUIRED", "Service required", kFont, kSize, 0, 0, "left"},
    {"LS_STATUSHERO_CBS_MESSAGE_COUNT_ZERO", "No service required", kFont, kSize, 0, 0, "left"},
    {"LS_SC_KM", "km", kFont, kSize, 0, 0, "left"},
    {"LS_SC_MILE", "mi", kFont, kSize, 0, 0, "left"},
    {"LS_SC_KMNUM", "0", kFont, kSize, 0, 0, "left"},
    {"LS_SC_IN", "In %0", kFont, kSize, 0, 0, "left"},
    {"LS_SC_SINCE", "Overdue by %0", kFont, kSize, 0, 0, "left"},
    {"LS_DATE_SINCE", "Overdue since %0", kFont, kSize, 0, 0, "left"},
    {"LS_DATE_SINCENODATA", "No data", kFont, kSize, 0, 0, "left"},
    {"LS_DATENUM", "0", kFont, kSize, 0, 0, "left"},
    {"LS_VEHICLE_CHECKDESC_Y", "The vehicle check is due soon. Please arrange an appointment.", kFont, kSize, 0, 0, "left"},
    {"LS_AC_LABEL_WEEK_SU", "Su", kFont, kSize, 0, 0, "left"},
    {"LS_AC_LABEL_WEEK_MO", "Mo", kFont, kSize, 0, 0, "left"},
    {"LS_AC_LABEL_WEEK_TU", "Tu", kFont, kSize, 0, 0, "left"},
    {"LS_AC_LABEL_WEEK_WE", "We", kFont, kSize, 0, 0, "left"},
    {"LS_AC_LABEL_WEEK_TH", "Th", kFont, kSize, 0, 0, "left"},
    {"LS_AC_LABEL_WEEK_FR", "Fr", kFont, kSize, 0, 0, "left"},
    {"LS_AC_LABEL_WEEK_SA", "Sa", kFont, kSize, 0, 0, "left"},
    {"LS_AC_LABEL_SETTIMER_NUM", "1", kFont, 24, 70, 8, "left"},
    {"LS_AC_LABEL_TIMEOVERVIEW_AM", "AM", kFont, 14, 140, 17, "left"},
    {"LS_AC_LABEL_WEEK_MON", "Mon", kFont, kSize, 70, 40, "left"},
};

}  // namespace

// A const object at namespace scope has internal linkage by default in C++. Declaring it extern
// first gives the definition below external linkage, so that other source files can name the table
// while the rows themselves stay private to this one.
extern const standin::StandinTextTable kTextsUtil;
// The compiler works out the count as the size of the array over the size of one row, so a row can
// be added or removed without touching this line. That holds only while kRows is an array here;
// for a pointer, sizeof would give the size of the pointer.
const standin::StandinTextTable kTextsUtil = {kRows, sizeof kRows / sizeof kRows[0]};
