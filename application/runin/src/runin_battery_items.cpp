// Battery items: capacity, voltage, current and temperature of the gauge,
// read with USB charging switched off for a while, and the USB charging
// status.
#include "runin_items.h"

#include "runin_clock.h"
#include "runin_item_files.h"
#include "runin_log.h"
#include "runin_spec_table.h"

#include <string.h>

namespace {

constexpr const char* kChargeEnabled = "/sys/class/power_supply/Charger/charge_enabled";
constexpr const char* kCapacity = "/sys/class/power_supply/bq27500-0/capacity";
constexpr const char* kVoltage = "/sys/class/power_supply/bq27500-0/voltage_now";
constexpr const char* kCurrent = "/sys/class/power_supply/bq27500-0/current_now";
constexpr const char* kTemp = "/sys/class/power_supply/bq27500-0/temp";
constexpr const char* kStatus = "/sys/class/power_supply/bq27500-0/status";
constexpr const char* kAcOnline = "/sys/class/power_supply/ac/online";

// One gauge reading judged against a range, both ends included. bytes is the read limit and must
// stay at 16 or less to fit the buffer in check(). criteria is formatted with low and high,
// summary with the value and then the result's name, so their conversions must keep that order.
struct BatteryCheck {
    int id;
    const char* name;
    const char* attribute;
    size_t bytes;
    int low, high;
    const char* criteria;
    const char* summary;
};

// Limits are in the units of the attributes: 3000000 to 4300000 microvolts is 3.0 to 4.3 V, and
// 200 to 550 tenths of a degree is 20.0 to 55.0 C.
constexpr BatteryCheck kChecks[] = {
    {RUNIN_BAT_CAPACITY, "runin_GetBatCapacity", kCapacity, 8, 0, 100,
     "[YUR]Battery Capacity Test Criteria: [ %d ~ %d ] \n", "[YUR]Battery Capacity: %d%% \t result:%s \n"},
    {RUNIN_BAT_VOLTAGE, "runin_GetBatVoltage", kVoltage, 16, 3000000, 4300000,
     "[YUR]Battery Voltage Test Criteria: [ %d ~ %d ] \n", "[YUR]Battery Voltage:%d (mV*1000)\t result:%s \n"},
    {RUNIN_BAT_TEMP, "runin_GetBatTemp", kTemp, 8, 200, 550, "[YUR]Battery Temp Test Criteria: [ %d ~ %d ] \n",
     "[YUR]Battery Temp:%d (degree C x 10)\t result:%s \n"},
};

// USB charging off while the gauge settles; the kept value goes back after.
class ChargingOff {
public:
    ChargingOff() : kept_(runin_read_file(kChargeEnabled, value_, 8) >= 0)
    {
        runin_write_sysfs(kChargeEnabled, "0");
    }

    // No destructor does this, so each user must call it on every path once the object exists.
    void restore()
    {
        if (kept_) {
            runin_write_sysfs(kChargeEnabled, value_);
        }
        // Trimmed on a copy because runin_trim works in place; value_ keeps the text as it was
        // read.
        char shown[9];
        memcpy(shown, value_, sizeof shown);
        runin_log_yur("[YUR]Restore usb charging status %s\n", runin_trim(shown));
    }

private:
    // Must stay declared before kept_. Members are initialised in declaration order, and kept_'s
    // initialiser fills this buffer; the other way round, the zeroing would wipe the value just
    // read.
    char value_[9] = {};
    bool kept_;
};

// Reads one attribute with charging off, then judges it. A voltage text of 3850000 lies between
// 3000000 and 4300000 and passes; 4300001 fails.
runin_result_t check(const BatteryCheck& c)
{
    runin_item_frame(c.name);
    ChargingOff off;
    runin_sleep(10);
    char text[17];
    const bool read = runin_read_file(c.attribute, text, c.bytes) >= 0;
    // Restored before the read is judged, so a failed read also puts the charging setting back
    // before the early return.
    off.restore();
    runin_sleep(10);
    if (!read) {
        return RESULT_FAIL;
    }
    const int value = runin_number(text);
    const runin_result_t result = value >= c.low && value <= c.high ? RESULT_PASS : RESULT_FAIL;
    runin_log_yur(c.criteria, c.low, c.high);
    runin_log_yur(c.summary, value, runin_result_name(result));
    return result;
}

// Kept apart from the table because it also logs capacity and voltage. Both are read before
// charging goes off, so they show the battery as the item found it, while the current is read
// after the pause.
runin_result_t current()
{
    runin_item_frame("runin_GetBatCurrent");
    char capacity[9];
    char voltage[17];
    runin_read_file(kCapacity, capacity, 8);
    runin_read_file(kVoltage, voltage, 16);
    ChargingOff off;
    runin_sleep(20);
    char text[17];
    const bool read = runin_read_file(kCurrent, text, 16) >= 0;
    off.restore();
    runin_sleep(20);
    if (!read) {
        return RESULT_FAIL;
    }
    const int value = runin_number(text);
    runin_log_yur("[YUR]Battery capacity: %d %%\n", runin_number(capacity));
    runin_log_yur("[YUR]Battery voltage: %d (mV*1000)\n", runin_number(voltage));
    runin_log_yur("[YUR]Battery Current Test Criteria: [ current = 0] \n");
    const runin_result_t result = value >= 0 ? RESULT_PASS : RESULT_FAIL;
    runin_log_yur("[YUR]Battery Current:%d (mA*1000)\t result:%s \n", value, runin_result_name(result));
    return result;
}

}  // namespace

// Current has its own routine and the other ids are looked up in kChecks; an id found in neither
// place fails.
runin_result_t runin_BatTestMain(int id)
{
    if (id == RUNIN_BAT_CURRENT) {
        return current();
    }
    for (const BatteryCheck& c : kChecks) {
        if (c.id == id) {
            return check(c);
        }
    }
    return RESULT_FAIL;
}

// Leaves the charging switch alone and judges the gauge's own status text. Only an unreadable
// status fails the item outright; the AC, voltage and current readings serve the log and never
// change the result.
runin_result_t runin_UsbChgTestMain(int id)
{
    if (id != RUNIN_USB_CHARGING) {
        return RESULT_FAIL;
    }
    runin_item_frame("runin_UsbChgStatus");
    char status[17];
    char capacity[9];
    char voltage[9];
    char current[9];
    char ac[9];
    const bool read = runin_read_file(kStatus, status, 16) >= 0;
    runin_read_file(kCapacity, capacity, 8);
    runin_read_file(kVoltage, voltage, 8);
    runin_read_file(kCurrent, current, 8);
    runin_read_file(kAcOnline, ac, 8);
    if (!read) {
        return RESULT_FAIL;
    }
    // Comparing five characters is enough to tell Discharging from Charging, Full or Not charging,
    // which all pass. Discharging passes only at a capacity of exactly 100, since a full battery
    // need not draw charge: at 99 it fails.
    const runin_result_t result =
        strncmp(status, "Disch", 5) != 0 || runin_number(capacity) == 100 ? RESULT_PASS : RESULT_FAIL;
    // Trims in place, after the comparison, so both log lines below print the status without its
    // line end.
    runin_trim(status);
    if (result != RESULT_PASS) {
        runin_log_yur("[YUR]AC online status:%s\n", runin_trim(ac));
        runin_log_yur("[YUR]GG Charging status: %s\n", status);
        runin_log_yur("[YUR]Battery capacity: %d %%\n", runin_number(capacity));
        runin_log_yur("[YUR]Battery voltage: %d (mV*1000)\n", runin_number(voltage));
        runin_log_yur("[YUR]Battery current: %d (mA*1000)\n", runin_number(current));
    }
    runin_log_yur("[YUR]USB Charging Status:%s \t result:%s \n", status, runin_result_name(result));
    return result;
}
