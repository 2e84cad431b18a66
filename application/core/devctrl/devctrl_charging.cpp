// Charger enable, the power sources and the battery's charger state.
#include "devctrl.h"
#include "devctrl_attr.h"
#include "devctrl_nodes.h"

#include "logging.h"

namespace {

bool onExternalPower()
{
    return devctrl_is_usb_charging() || devctrl_is_wireless_charging();
}

}  // namespace

int devctrl_enable_charging(bool on)
{
    log_debug(LOG_MODULE_DEV_CTRL, "%sable charging", devctrl::able(on));
    return devctrl::writeAttr(devctrl::kChargeEnabled, on ? "1" : "0");
}

bool devctrl_is_wireless_charging()
{
    const int v = devctrl::firstInt(devctrl::readAttr(devctrl::kWirelessOnline));
    log_debug(LOG_MODULE_DEV_CTRL, "wireless charging status %d", v);
    return v == 1;
}

bool devctrl_is_usb_charging()
{
    const int ac = devctrl::firstInt(devctrl::readAttr(devctrl::kAcOnline));
    const int usb = devctrl::firstInt(devctrl::readAttr(devctrl::kUsbOnline));
    log_debug(LOG_MODULE_DEV_CTRL, "charging status usb %d ac %d", usb, ac);
    return usb == 1 || ac == 1;
}

int devctrl_get_batt_charging()
{
    const devctrl::AttrText a = devctrl::readAttr(devctrl::kBattStatus);
    if (a.length < 0) {
        return -1;
    }
    char word[devctrl::kAttrTextSize];
    devctrl::firstWord(a, word);

    // The gauge says "Full" also on battery; only with a source present is
    // the battery really full.
    if (devctrl::startsWith(word, "Full") && onExternalPower()) {
        log_debug(LOG_MODULE_DEV_CTRL, "battery full");
        return DEVCTRL_BATT_FULL;
    }
    if (devctrl::startsWith(word, "Discharging")) {
        log_debug(LOG_MODULE_DEV_CTRL, "battery discharging");
        return DEVCTRL_BATT_DISCHARGING;
    }
    // A present source means charging whatever the gauge has decided yet.
    if (devctrl::startsWith(word, "Charging") || onExternalPower()) {
        log_debug(LOG_MODULE_DEV_CTRL, "battery charging");
        return DEVCTRL_BATT_CHARGING;
    }
    if (devctrl::startsWith(word, "Unknown")) {
        log_debug(LOG_MODULE_DEV_CTRL, "battery status unknown");
        return DEVCTRL_BATT_UNKNOWN;
    }
    log_error(LOG_MODULE_DEV_CTRL, "battery status invalid");
    return DEVCTRL_BATT_DISCHARGING;
}
