// Display and LED items: the window through six colours, and the backlight
// and the key's LED swept from 100 down to 0 and back, their values kept and
// written back.
#include "runin_items.h"

#include "runin_clock.h"
#include "runin_item_files.h"
#include "runin_log.h"
#include "runin_screen.h"
#include "runin_spec_table.h"

#include <stdint.h>

namespace {

constexpr const char* kBacklight = "/sys/class/backlight/mxs-bl/brightness";
constexpr const char* kLed = "/sys/class/leds/vkey_led/brightness";
// Kept as text because they are written to the nodes as they stand. sweepLevel relies on the order
// from brightest to dark.
constexpr const char* kLevels[] = {"100", "90", "80", "70", "60", "50", "40", "30", "20", "10", "0"};
constexpr int kLevelCount = sizeof kLevels / sizeof kLevels[0];

struct Colour {
    const char* name;
    uint8_t r, g, b;
};

constexpr Colour kColours[] = {
    {"Red", 255, 0, 0},   {"Green", 0, 255, 0},     {"Blue", 0, 0, 255},
    {"Black", 0, 0, 0},   {"White", 255, 255, 255}, {"Gray", 80, 80, 80},
};

// Nothing measures the panel, so the item returns RESULT_PASS in every case; it exists to show the
// colours.
runin_result_t colours()
{
    runin_item_frame("runin_SetLCDColor");
    for (const Colour& c : kColours) {
        runin_screen_background(c.r, c.g, c.b);
        runin_log_yur("[YUR]LCD show [%s]\n", c.name);
        runin_sleep(1);
    }
    return RESULT_PASS;
}

// The sweep's order: 100 down to 0, then 10 up to 100.
const char* sweepLevel(int step)
{
    // With 11 levels, step 10 is "0", step 11 mirrors to index 9, which is "10", and step 20
    // reaches index 0, "100". Steps must stay within 0 to 20, or the index leaves the table.
    return step < kLevelCount ? kLevels[step] : kLevels[2 * kLevelCount - 2 - step];
}

// 21 steps: eleven down and ten back up, since the 0 at the turn is shown once.
constexpr int kSweepSteps = 2 * kLevelCount - 1;

runin_result_t backlight()
{
    runin_item_frame("runin_SetBacklightValue");
    char kept[6];
    // An unreadable old value does not stop the sweep; it only means there is nothing to write
    // back.
    const bool haveKept = runin_read_file(kBacklight, kept, 5) >= 0;
    // Write results are not checked here, so unlike the LED item this one passes whatever the node
    // answers.
    for (int step = 0; step < kSweepSteps; ++step) {
        runin_write_sysfs(kBacklight, sweepLevel(step));
        runin_log_yur("[YUR]Set backlight value: %s\n", sweepLevel(step));
        runin_sleep(1);
    }
    if (haveKept) {
        runin_write_sysfs(kBacklight, kept);
    }
    return RESULT_PASS;
}

}  // namespace

runin_result_t runin_LcdTestMain(int id)
{
    switch (id) {
    case RUNIN_LCD_COLOR:
        return colours();
    case RUNIN_LCD_BL_VALUE:
        return backlight();
    default:
        return RESULT_FAIL;
    }
}

// Stricter than the backlight item: the old value must be readable before anything is changed, and
// a write that fails ends the item with a failure.
runin_result_t runin_LedTestMain(int id)
{
    if (id != RUNIN_LED_BRIGHTNESS) {
        return RESULT_FAIL;
    }
    runin_item_frame("runin_SetLedValue");
    char kept[6];
    if (runin_read_file(kLed, kept, 5) < 0) {
        runin_log_yur("[YUR]Read LED Value Fail\n");
        return RESULT_FAIL;
    }
    for (int step = 0; step < kSweepSteps; ++step) {
        if (runin_write_sysfs(kLed, sweepLevel(step)) != 0) {
            runin_log_yur("[YUR]Set LED Value %s Fail\n", sweepLevel(step));
            return RESULT_FAIL;
        }
        runin_log_yur("[YUR]Set LED value: %s\n", sweepLevel(step));
        runin_sleep(1);
    }
    // The kept text goes back as it was read; it is trimmed afterwards, for the log alone. A
    // failure to restore fails the item even though the sweep itself succeeded.
    if (runin_write_sysfs(kLed, kept) != 0) {
        runin_log_yur("[YUR]Set LED Default Value %s Fail\n", runin_trim(kept));
        return RESULT_FAIL;
    }
    return RESULT_PASS;
}
