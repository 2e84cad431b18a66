// Stand-in texts of the security pages: the security page, its details,
// the alarm information and the windows and sunroof page. "%0" to "%2" are
// what the pages fill in: the alarm's time or date, the sensor's name.
#include "standin_texts.h"

namespace {

constexpr const char* kFont = "NorvaneX";
constexpr int kSize = 16;
// For the texts that stand at kStatusX, beside the picture; the other rows of the area use kSize.
constexpr int kStatusSize = 20;
// Beside the vehicle picture of the sub-pages.
constexpr int kStatusX = 98;
// The alarm information headline shares kStatusX but has its own y of 55, 11 lower, so a change
// here does not move it.
constexpr int kStatusY = 44;

// A placeholder's number depends on the row, not on its meaning: the time is %2 in
// LS_VEHICLE_SENSORDESC, %1 in its today form, which has no date, and %0 in
// LS_DWA_SENSOR_NAME_UNKNOWN_TODAY. A reworded text must keep its numbers, or a value lands in the
// wrong spot. The five sentences at 30, 125 share one place. The > of LS_VEHICLE_UNSECUREALARMOPEN
// is stored plain, since escaping happens when the language file is built; written as an entity
// here, it would be escaped twice.
constexpr standin::StandinText kRows[] = {
    {"LS_VEHICLEHERO_VEHICLESECURE", "Security", kFont, kSize, 0, 0, "center"},
    {"LS_SECURITYHERO_VEHICLESECURE", "Vehicle secured", kFont, kSize, 0, 0, "left"},
    {"LS_SECURITYHERO_VEHICLEUNSECURE", "Vehicle not secured", kFont, kSize, 0, 0, "left"},
    {"LS_SECURITYHERO_ALARMAT", "Alarm at %0", kFont, kSize, 0, 0, "left"},
    {"LS_SECURITYHERO_ALARMON", "Alarm on %0", kFont, kSize, 0, 0, "left"},
    {"LS_SECURITYHERO_WINDOWSOPEN", "Windows open", kFont, kSize, 0, 0, "left"},
    {"LS_SECURITYHERO_WINDOWSCLOSED", "Windows closed", kFont, kSize, 0, 0, "left"},
    {"LS_VEHICLE_SECURE", "Secured", kFont, kStatusSize, kStatusX, kStatusY, "left"},
    {"LS_VEHICLE_UNSECURE", "Vehicle not secured", kFont, kStatusSize, kStatusX, kStatusY, "left"},
    {"LS_VEHICLE_UNSECUREVEH", "Vehicle", kFont, kSize, 0, 0, "left"},
    {"LS_VEHICLE_UNSECUREVEHLOCKED", "Locked", kFont, kSize, 0, 0, "left"},
    {"LS_VEHICLE_UNSECUREVEHUNLOCKED", "Unlocked", kFont, kSize, 0, 0, "left"},
    {"LS_VEHICLE_UNSECUREDOOR", "Doors", kFont, kSize, 0, 0, "left"},
    {"LS_VEHICLE_UNSECUREDOORCLOSED", "Closed", kFont, kSize, 0, 0, "left"},
    {"LS_VEHICLE_UNSECUREDOOROPEN", "Open", kFont, kSize, 0, 0, "left"},
    {"LS_VEHICLE_UNSECUREBOOT", "Boot", kFont, kSize, 0, 0, "left"},
    {"LS_VEHICLE_UNSECUREBOOTCLOSED", "Closed", kFont, kSize, 0, 0, "left"},
    {"LS_VEHICLE_UNSECUREBOOTOPEN", "Open", kFont, kSize, 0, 0, "left"},
    {"LS_VEHICLE_ALARMTRIGGERED", "Alarm triggered", kFont, kSize, 0, 0, "left"},
    {"LS_VEHICLE_UNSECUREALARMOPEN", ">", kFont, kSize, 0, 0, "left"},
    {"LS_VEHICLE_ALARMSYSTEM", "Alarm", kFont, kSize, 0, 0, "left"},
    {"LS_VEHICLE_ALARMSYSTEMON", "On", kFont, kSize, 0, 0, "left"},
    {"LS_VEHICLE_ALARMSYSTEMOFF", "Off", kFont, kSize, 0, 0, "left"},
    {"LS_VEHICLE_UNSECURESENSOR", "Interior and tilt sensor", kFont, kSize, 0, 0, "left"},
    {"LS_VEHICLE_UNSECURESENSORON", "On", kFont, kSize, 0, 0, "left"},
    {"LS_VEHICLE_UNSECURESENSOROFF", "Off", kFont, kSize, 0, 0, "left"},
    {"LS_VEHICLE_DWAINFORMATION", "Alarm information", kFont, kStatusSize, kStatusX, 55, "left"},
    {"LS_VEHICLE_SENSORDESC", "The alarm was set off by: %0 on %1 at %2.", kFont, kSize, 30, 125, "left"},
    {"LS_VEHICLE_SENSORDESC_TODAY", "The alarm was set off by: %0 today at %1.", kFont, kSize, 30, 125, "left"},
    {"LS_DWA_SENSOR_NAME_UNKNOWN_FALLBACK", "No alarm has been recorded.", kFont, kSize, 30, 125, "left"},
    {"LS_DWA_SENSOR_NAME_UNKNOWN_TODAY", "An alarm was set off today at %0.", kFont, kSize, 30, 125, "left"},
    {"LS_DWA_SENSOR_NAME_UNKNOWN_OTHER", "An alarm was set off on %0 at %1.", kFont, kSize, 30, 125, "left"},
    {"LS_WINDOWS_OPEN", "Open", kFont, kStatusSize, kStatusX, kStatusY, "left"},
    {"LS_WINDOWS_CLOSED", "All closed", kFont, kStatusSize, kStatusX, kStatusY, "left"},
    {"LS_WINDOWS", "Windows", kFont, kSize, 0, 0, "left"},
    {"LS_WINDOWS_SUNROOF", "Sunroof", kFont, kSize, 0, 0, "left"},
    {"LS_WINDOWS_LEFT_OPEN", "Open", kFont, kSize, 0, 0, "left"},
    {"LS_WINDOWS_LEFT_CLOSED", "Closed", kFont, kSize, 0, 0, "left"},
    {"LS_WINDOWS_SUNROOF_OPEN", "Open", kFont, kSize, 0, 0, "left"},
    {"LS_WINDOWS_SUNROOF_CLOSED", "Closed", kFont, kSize, 0, 0, "left"},
    {"LS_WINDOWS_SUNROOF_LIFTED", "Lifted", kFont, kSize, 0, 0, "left"},
};

}  // namespace

// Needed before the definition: a const object would otherwise be visible in this file only, and
// the list in standin_texts.cpp could not take its address.
extern const standin::StandinTextTable kTextsSecurity;
// The count follows the array, so a new row is picked up by the lookup and the language file
// without a change here.
const standin::StandinTextTable kTextsSecurity = {kRows, sizeof kRows / sizeof kRows[0]};
