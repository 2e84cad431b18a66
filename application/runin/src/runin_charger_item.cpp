// Charger Ping: the charger's current steps of 100, 200 and 300 mA must show
// in the gauge's current; a battery at 70 % or more only has to charge.
#include "runin_items.h"

#include "runin_clock.h"
#include "runin_item_files.h"
#include "runin_log.h"
#include "runin_spec_table.h"

#include <string.h>

namespace {

// The charger nodes are what this test sets; the gauge nodes under bq27500-0 are only read, so the
// verdict comes from a different device than the one being driven.
constexpr const char* kVinx = "/sys/class/power_supply/Charger/vinx";
constexpr const char* kChargerStatus = "/sys/class/power_supply/Charger/status";
constexpr const char* kChargerCurrent = "/sys/class/power_supply/Charger/current_now";
constexpr const char* kChargeEnabled = "/sys/class/power_supply/Charger/charge_enabled";
constexpr const char* kCapacity = "/sys/class/power_supply/bq27500-0/capacity";
constexpr const char* kGaugeStatus = "/sys/class/power_supply/bq27500-0/status";
constexpr const char* kGaugeCurrent = "/sys/class/power_supply/bq27500-0/current_now";
constexpr const char* kAcOnline = "/sys/class/power_supply/ac/online";

// Written to the charger as text in mA, while the gauge's current is compared in thousandths of a
// mA.
constexpr const char* kSteps[] = {"100", "200", "300"};
constexpr int kCapacityThreshold = 70;

void logVinx()
{
    // One byte longer than the length passed to the read, which leaves room for a terminator. The
    // other buffers here keep the same margin.
    char vinx[17];
    runin_read_file(kVinx, vinx, 16);
    runin_log_yur("[YUR]Charger Vinx Limit: %s\n", runin_trim(vinx));
}

}  // namespace

runin_result_t runin_ChargerTestMain(int id)
{
    if (id != RUNIN_CHARGER_PING) {
        return RESULT_FAIL;
    }
    runin_item_frame("runin_SetChargerCurrent");
    logVinx();
    char kept[9];
    char capacityText[9];
    char chargerStatus[17];
    char ac[9];
    char gaugeStatus[17];
    // Remembers whether the old setting was really read, so that an unfilled buffer is not written
    // back at the end.
    const bool haveKept = runin_read_file(kChargeEnabled, kept, 8) >= 0;
    runin_read_file(kCapacity, capacityText, 8);
    runin_read_file(kChargerStatus, chargerStatus, 16);
    runin_read_file(kAcOnline, ac, 8);
    runin_read_file(kGaugeStatus, gaugeStatus, 16);
    const int capacity = runin_number(capacityText);
    runin_log_yur("[YUR]Charger status: %s\n", runin_trim(chargerStatus));
    runin_log_yur("[YUR]GG USB Charging status: %s\n", runin_trim(gaugeStatus));
    runin_log_yur("[YUR]AC online status:%s\n", runin_trim(ac));
    runin_log_yur("[YUR]Battery capacity: %d %%\n", capacity);

    runin_result_t result = RESULT_PASS;
    int current = 0;
    // A battery at exactly 100 % skips the whole exercise: no charger setting is touched and the
    // item passes with a current of 0 in the log.
    if (capacity != 100) {
        runin_write_sysfs(kVinx, "800");
        logVinx();
        runin_write_sysfs(kChargeEnabled, "1");
        // The input limit is set and charging enabled first; the pause comes before the first
        // step, and each step then gets 20 s of its own before the gauge is read.
        runin_sleep(10);
        for (int n = 1; n <= 3; ++n) {
            runin_write_sysfs(kChargerCurrent, kSteps[n - 1]);
            runin_sleep(20);
            char text[17];
            const bool read = runin_read_file(kGaugeCurrent, text, 16) >= 0;
            // A failed read logs as 0, so the flag is tested separately below: a full enough
            // battery would otherwise pass on that 0.
            current = read ? runin_number(text) : 0;
            // The second step expects 200000 and accepts 140000 to 230000, both ends included. A
            // miss below the threshold does not end the loop, so the remaining steps are still
            // measured and logged.
            const int standard = n * 100000;
            runin_log_yur("[YUR]STD: %d \t Min: %d \t Max: %d\n", standard, standard - 60000, standard + 30000);
            runin_log_yur("[YUR]Charging Current: %d (mA*1000) \n", current);
            if (capacity < kCapacityThreshold) {
                if (!read || current < standard - 60000 || current > standard + 30000) {
                    result = RESULT_FAIL;
                }
            } else if (!read || current < 0) {
                runin_log_yur("[YUR]Battery capacity > %d %% \t Test Fail\n", kCapacityThreshold);
                result = RESULT_FAIL;
                // Leaves only the loop, so the charger settings below are still put back.
                break;
            } else {
                runin_log_yur("[YUR]Battery capacity > %d %% \t Test Pass\n", kCapacityThreshold);
            }
        }
        // The current goes to the highest step whatever it was before; only charge_enabled returns
        // to the value read at the start.
        runin_write_sysfs(kChargerCurrent, "300");
        if (haveKept) {
            runin_write_sysfs(kChargeEnabled, kept);
        }
        runin_sleep(5);
        logVinx();
        runin_log_yur("[YUR]Restore usb charging status %s\n", runin_trim(kept));
    }
    // Shows the last reading taken, which after an early break is the one that failed.
    runin_log_yur("[YUR]Battery Current:%d (mA*1000)\t result:%s \n", current, runin_result_name(result));
    return result;
}
