// Fuel-gauge readings through the kernel's power-supply attributes.
#include "devctrl.h"
#include "devctrl_attr.h"
#include "devctrl_nodes.h"

#include "logging.h"

namespace {

// The gauge may report -1 while it has no reading yet; the first reading
// that is not negative counts.
int gaugeReading(const char* path, const char* line)
{
    const devctrl::AttrText a = devctrl::readAttr(path);
    // -1 means the attribute could not be opened; one that opens but holds no usable number gives
    // 0 instead.
    if (a.length < 0) {
        return -1;
    }
    const int v = devctrl::firstNonNegativeInt(a);
    log_debug(LOG_MODULE_DEV_CTRL, line, v);
    return v;
}

// Keeps the sign, as temperature and current can be below zero. Failure therefore returns 0 rather
// than -1, and callers cannot tell it from a true reading of 0.
int signedReading(const char* path, const char* line)
{
    const devctrl::AttrText a = devctrl::readAttr(path);
    if (a.length < 0) {
        return 0;
    }
    const int v = devctrl::firstInt(a);
    log_debug(LOG_MODULE_DEV_CTRL, line, v);
    return v;
}

}  // namespace

int devctrl_get_batt_voltage()
{
    return gaugeReading(devctrl::kBattVoltage, "battery voltage %d");
}

int devctrl_get_batt_capacity()
{
    return gaugeReading(devctrl::kBattCapacity, "battery capacity %d");
}

int devctrl_get_batt_soh()
{
    return gaugeReading(devctrl::kBattSoh, "battery soh %d");
}

int devctrl_get_temperature()
{
    return signedReading(devctrl::kBattTemp, "temperature %d");
}

int devctrl_get_batt_current()
{
    return signedReading(devctrl::kBattCurrent, "battery current %d");
}

bool devctrl_display_battery_low_check()
{
    // An attribute that cannot be opened parses as 0 and so reports "not low"; only exactly 1
    // counts as low.
    const int v = devctrl::firstInt(devctrl::readAttr(devctrl::kBatteryLow));
    log_debug(LOG_MODULE_DEV_CTRL, "battery low status %d", v);
    return v == 1;
}
