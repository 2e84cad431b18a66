// Stand-in texts of the range pages: the main page's title, number, unit and
// total line, and the detail page's ranges, units and charging messages
// ("%0" and "%1" where the page fills in the end's time, or its weekday and
// time). The detail page's labels take their places from here.
#include "standin_texts.h"

namespace {

constexpr const char* kFont = "NorvaneX";
constexpr int kSize = 16;
constexpr int kNumberSize = 30;
constexpr int kDetailNumberSize = 36;
// The detail page's charging message, beside the ring; the another-day text
// leaves room for the date arrow before it.
constexpr int kMessageX = 70;
constexpr int kAnotherDayX = 85;
constexpr int kMessageY = 252;

constexpr standin::StandinText kRows[] = {
    {"LS_MAINHERO_RANGE_TITLE", "Range", kFont, kSize, 0, 0, "center"},
    {"LS_MAINHERO_RANGE_NUM", "---", kFont, kNumberSize, 0, 0, "left"},
    {"LS_MAINHERO_RANGE_KM", "km", kFont, kSize, 0, 0, "left"},
    {"LS_MAINHERO_RANGE_ML", "mi", kFont, kSize, 0, 0, "left"},
    {"LS_MAINHERO_RANGE_TOTAL_COMBUSTION", "Total range", kFont, kSize, 0, 0, "left"},
    {"LS_MAINHERO_RANGE_TOTAL_PHEV", "Fuel and electric", kFont, kSize, 0, 0, "left"},
    {"LS_RANGEHERO_VEHICLE", "Vehicle range", kFont, kSize, 8, 34, "left"},
    {"LS_RANGEHERO_RANGE_NUM", "---", kFont, kDetailNumberSize, 85, 72, "left"},
    {"LS_RANGEHERO_TOTAL_RANGE_UNIT_KM", "km", kFont, kSize, 0, 88, "left"},
    {"LS_RANGEHERO_TOTAL_RANGE_UNIT_ML", "mi", kFont, kSize, 0, 88, "left"},
    {"LS_RANGEHERO_FUEL_RANGE", "Fuel", kFont, kSize, 62, 146, "left"},
    {"LS_RANGEHERO_ELEC_RANGE", "Electric", kFont, kSize, 62, 188, "left"},
    {"LS_RANGEHERO_CHARGINGMESSAGE_PLUGGEDIN", "Plugged in", kFont, kSize, kMessageX, kMessageY, "left"},
    {"LS_RANGEHERO_CHARGINGMESSAGE_CHARGING", "Charged at %0", kFont, kSize, kMessageX, kMessageY, "left"},
    {"LS_RANGEHERO_CHARGINGMESSAGE_ANOTHERDAY", "Ready %0 %1", kFont, kSize, kAnotherDayX, kMessageY, "left"},
    {"LS_RANGEHERO_CHARGINGMESSAGE_PAUSED", "Charging paused", kFont, kSize, kMessageX, kMessageY, "left"},
    {"LS_RANGEHERO_CHARGINGMESSAGE_FULLYCHARGED", "Fully charged", kFont, kSize, kMessageX, kMessageY, "left"},
    {"LS_RANGEHERO_CHARGINGMESSAGE_ERROR", "Charging error", kFont, kSize, kMessageX, kMessageY, "left"},
};

}  // namespace

extern const standin::StandinTextTable kTextsRange;
const standin::StandinTextTable kTextsRange = {kRows, sizeof kRows / sizeof kRows[0]};
