// Display blanking, backlight, the panel's refresh and its default state on
// the wireless charger; the LED, which this hardware does not have.
#include "devctrl.h"
#include "devctrl_attr.h"
#include "devctrl_nodes.h"

#include "logging.h"

namespace {

constexpr const char* kBacklightOn = "80";
constexpr const char* kBacklightOff = "0";

}  // namespace

// Brings display, LED and touch panel up in that order. Only the touch panel's write result is
// returned, so it says nothing about the display.
int devctrl_setup()
{
    devctrl_enable_display(true);
    devctrl_control_led(1);
    return devctrl_enable_tp(true);
}

int devctrl_enable_backlight(bool on)
{
    log_debug(LOG_MODULE_DEV_CTRL, "%sable backlight", devctrl::able(on));
    return devctrl::writeAttr(devctrl::kBacklight, on ? kBacklightOn : kBacklightOff);
}

int devctrl_enable_display(bool on)
{
    log_debug(LOG_MODULE_DEV_CTRL, "%sable display", devctrl::able(on));
    // The attribute asks for blanking, so the sense is reversed: on writes "0".
    return devctrl::writeAttr(devctrl::kFbBlank, on ? "0" : "1");
}

int devctrl_set_display_default(bool on)
{
    log_debug(LOG_MODULE_DEV_CTRL, "set display default status %d", on ? 1 : 0);
    // Reversed as well: on clears the wireless flag with "0", off sets it with "1".
    return devctrl::writeAttr(devctrl::kDisplayWirelessFlag, on ? "0" : "1");
}

int devctrl_lcm_stop_refresh(bool stop)
{
    log_debug(LOG_MODULE_DEV_CTRL, "lcm stop refresh %d", stop ? 1 : 0);
    return devctrl::writeAttr(devctrl::kLcmStopRefresh, stop ? "1" : "0");
}

int devctrl_setup_led()
{
    return 0;
}

int devctrl_control_led(int)
{
    // Any mode is accepted and reported as success, which lets devctrl_setup call it
    // unconditionally.
    return 0;
}
