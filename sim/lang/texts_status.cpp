// Stand-in texts of the lock screen: the slide hint and the two lines of the
// charging message ("%0" where the page fills in a value).
#include "standin_texts.h"

namespace {

// The slide hint's record starts at x 0: its set-up ends the box at 200 less
// the record's x, and the lock screen then moves it to x 20, so that it is
// 200 wide and centred on the screen.
constexpr standin::StandinText kRows[] = {
    {"LS_SLIDEDOWN", "Slide up to unlock", "NorvaneX", 16, 0, 210, "center"},
    {"LS_LOCKSCREEN_CHARGINGMESSAGE_ACTIVE", "Charging %0 %", "NorvaneX", 16, 0, 0, "center"},
    {"LS_LOCKSCREEN_CHARGINGMESSAGE_CHARGING", "Charged at %0", "NorvaneX", 16, 0, 0, "center"},
    {"LS_LOCKSCREEN_CHARGINGMESSAGE_ANOTHERDAY", "Charged on %0", "NorvaneX", 16, 0, 0, "center"},
    {"LS_LOCKSCREEN_CHARGINGMESSAGE_PAUSED", "Paused at %0 %", "NorvaneX", 16, 0, 0, "center"},
    {"LS_LOCKSCREEN_CHARGINGMESSAGE_FULLYCHARGED", "Fully charged", "NorvaneX", 16, 0, 0, "center"},
    {"LS_LOCKSCREEN_CHARGINGMESSAGE_ERROR", "Charging error", "NorvaneX", 16, 0, 0, "center"},
};

}  // namespace

extern const standin::StandinTextTable kTextsStatus;
const standin::StandinTextTable kTextsStatus = {kRows, sizeof kRows / sizeof kRows[0]};
