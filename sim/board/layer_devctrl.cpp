// What device control touches: the fuel gauge's and chargers' power-supply
// attributes, display, backlight and touch-panel attributes, the board's own
// attributes under /sys/zol, the wireless charger's GPIO lines and the
// touch event node. Contents are those of a key resting on the desk: a
// fairly full battery, no charger, display and touch panel on.
#include "board.h"
#include "board_layers.h"

namespace simboard {

namespace {

constexpr BoardFile kAttributes[] = {
    {"/sys/class/power_supply/bq27500-0/voltage_now", "3912000\n"},
    {"/sys/class/power_supply/bq27500-0/capacity", "78\n"},
    {"/sys/class/power_supply/bq27500-0/soh", "96\n"},
    {"/sys/class/power_supply/bq27500-0/temp", "251\n"},
    {"/sys/class/power_supply/bq27500-0/current_now", "-84000\n"},
    {"/sys/class/power_supply/bq27500-0/status", "Discharging\n"},
    {"/sys/class/power_supply/Charger/charge_enabled", "1\n"},
    {"/sys/class/power_supply/wireless/online", "0\n"},
    {"/sys/class/power_supply/ac/online", "0\n"},
    {"/sys/class/power_supply/usb/online", "0\n"},
    {"/sys/class/LCM/OT022/batterylow", "0\n"},
    {"/sys/class/LCM/OT022/wirelessflag", "0\n"},
    {"/sys/class/LCM/OT022/stoprefresh", "0\n"},
    {"/sys/class/backlight/mxs-bl/brightness", "80\n"},
    {"/sys/class/graphics/fb0/blank", "0\n"},
    {"/sys/class/input/input1/tsForcePowerOff", "0\n"},
    {"/sys/class/input/input1/tsReportFlag", "1\n"},
    {"/sys/class/input/input1/tswirelessflag", "0\n"},
    {"/sys/zol/hwid", "w618-2\n"},
    {"/sys/zol/pswitch_lock", "0\n"},
    {"/sys/zol/pswitch_count", "0\n"},
    {"/sys/zol/pmgui_state", "0\n"},
    {"/sys/zol/mcu_control_wlc", "0\n"},
    // The wireless charger's lines, exported and driven high (charger off).
    {"/sys/class/gpio/gpio26/direction", "out\n"},
    {"/sys/class/gpio/gpio26/value", "1\n"},
    {"/sys/class/gpio/gpio27/direction", "out\n"},
    {"/sys/class/gpio/gpio27/value", "1\n"},
};

// The export files may be laid by the MCU link's layer as well; both lay
// them empty.
constexpr const char* kGpioControl[] = {"/sys/class/gpio/export", "/sys/class/gpio/unexport"};

}  // namespace

int layDevctrl(const std::string& dir)
{
    if (int rc = writeFiles(dir, kAttributes)) {
        return rc;
    }
    for (const char* p : kGpioControl) {
        if (int rc = writeFile(dir, p, "")) {
            return rc;
        }
    }
    return makeFifo(dir, "/dev/input/event1");
}

}  // namespace simboard
