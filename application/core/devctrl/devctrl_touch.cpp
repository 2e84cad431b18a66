// Touch panel power, coordinate reporting, its mode on the wireless charger
// and the flush of queued touch events.
#include "devctrl.h"
#include "devctrl_attr.h"
#include "devctrl_nodes.h"
#include "input_grab.h"

#include "device_node.h"
#include "key_root.h"
#include "logging.h"
#include "scoped_fd.h"

#include <lite/event_loop.h>

#include <fcntl.h>

std::atomic<uint8_t> tp_enter_wireless_charging_mode{0};

int devctrl_enable_tp(bool on)
{
    log_debug(LOG_MODULE_DEV_CTRL, "%sable touch panel", devctrl::able(on));
    return devctrl::writeAttr(devctrl::kTpForcePowerOff, on ? "0" : "1");
}

int devctrl_enable_tp_abs_report(bool on)
{
    log_debug(LOG_MODULE_DEV_CTRL, "%sable touch panel abs. coord. report", devctrl::able(on));
    return devctrl::writeAttr(devctrl::kTpReportFlag, on ? "1" : "0");
}

bool devctrl_tp_poweroff_status()
{
    char c = '0';
    if (read_device_node(devctrl::kTpForcePowerOff, &c, 1) < 0) {
        // Unreadable: the panel is not known to be forced off.
        log_error(LOG_MODULE_DEV_CTRL, "failed to open file %s", devctrl::kTpForcePowerOff);
        return false;
    }
    log_debug(LOG_MODULE_DEV_CTRL, "touch panel power off %c", c);
    return c != '0';
}

int devctrl_set_tp_default(bool on)
{
    log_debug(LOG_MODULE_DEV_CTRL, "set touch panel default status %d", on ? 1 : 0);
    if (on) {
        log_debug(LOG_MODULE_DEV_CTRL, "netify TP control IC to enter the wireless charging mode");
        return devctrl::writeAttr(devctrl::kTpWirelessFlag, "1");
    }
    const int rc = devctrl::writeAttr(devctrl::kTpWirelessFlag, "0");
    log_debug(LOG_MODULE_DEV_CTRL, "netify TP control IC to leave the wireless charging mode");
    return rc;
}

int devctrl_switch_tp_when_Status_changed()
{
    const devctrl::AttrText a = devctrl::readAttr(devctrl::kBattStatus);
    if (a.length < 0) {
        return 0;
    }
    char word[devctrl::kAttrTextSize];
    devctrl::firstWord(a, word);

    // The charger's field disturbs the panel: it stays off while the key
    // charges wirelessly and comes back once charging ends.
    if (devctrl::startsWith(word, "Charging")) {
        if (devctrl_is_wireless_charging()) {
            tp_enter_wireless_charging_mode = 1;
            if (!devctrl_tp_poweroff_status()) {
                devctrl_enable_tp(false);
            }
        }
    } else if (devctrl::startsWith(word, "Discharging") || devctrl::startsWith(word, "Unknown")) {
        if (tp_enter_wireless_charging_mode != 0) {
            tp_enter_wireless_charging_mode = 0;
            devctrl_enable_tp(true);
        }
    }
    return 0;
}

void devctrl_clear_touch_event_queue()
{
    log_debug(LOG_MODULE_DEV_CTRL, "clear touch event queue");
    {
        const core::ScopedFd fd(open(keyroot::resolve(devctrl::kTouchEvents).c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC));
        if (fd.valid()) {
            devctrl::releaseInputGrab(fd.get());
        }
    }
    // Touches the toolkit has queued already go as well; before the toolkit
    // is open there are none.
    lite_Clean_touch_event();
}
