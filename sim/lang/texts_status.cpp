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
    // The power-off question, the key-battery-low and the temperature
    // warnings. The overlays place the texts themselves (the battery
    // warning keeps their y); each message fits its three lines.
    {"LS_POWEROFF", "Switch off?", "NorvaneX", 24, 0, 0, "center"},
    {"LS_POWEROFF_MSG", "The key cannot lock or unlock the vehicle while off.", "NorvaneX", 20, 0, 0, "center"},
    {"LS_POWEROFF_MSG_RCP", "While off, the key can neither lock, unlock nor park.", "NorvaneX", 20, 0, 0, "center"},
    {"LS_POWEROFF_OK", "Switch off", "NorvaneX", 20, 0, 0, "center"},
    {"LS_POWEROFF_CANCEL", "Cancel", "NorvaneX", 20, 0, 0, "center"},
    {"LS_BATTERYLOW", "Battery low", "NorvaneX", 24, 0, 110, "center"},
    {"LS_BATTERYLOW_MSG", "Please charge the key soon.", "NorvaneX", 20, 0, 145, "center"},
    {"LS_BATTERYLOW_MSG_RCP", "Charge the key soon: parking by remote needs it.", "NorvaneX", 20, 0, 145, "center"},
    {"LS_BATTERYLOW_OK", "OK", "NorvaneX", 20, 0, 0, "center"},
    {"LS_TEMPWARM", "Key too hot", "NorvaneX", 24, 0, 0, "center"},
    {"LS_TEMPWARM_MSG", "Charging pauses until the key cools down.", "NorvaneX", 20, 0, 0, "center"},
    {"LS_TEMPERATURE_OK", "OK", "NorvaneX", 20, 0, 0, "center"},
    // The command feedback's out-of-range text, below its picture.
    {"LS_FEEDBACK_OOR", "The vehicle did not answer. Move closer and try again.", "NorvaneX", 20, 12, 176, "center"},
};

}  // namespace

extern const standin::StandinTextTable kTextsStatus;
const standin::StandinTextTable kTextsStatus = {kRows, sizeof kRows / sizeof kRows[0]};
