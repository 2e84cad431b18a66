// The wireless charger: its two control lines (active low) and the
// operation the MCU applies to its own charger pins.
#include "devctrl.h"
#include "devctrl_attr.h"
#include "devctrl_nodes.h"

#include "gpio.h"
#include "logging.h"

namespace {

constexpr const char* kWlcOperations[] = {"0", "1", "2", "3"};
constexpr int kWlcOperationCount = sizeof kWlcOperations / sizeof kWlcOperations[0];

}  // namespace

int devctrl_setup_WLC()
{
    gpio_export(devctrl::kWlcGpioA);
    gpio_export(devctrl::kWlcGpioB);
    gpio_dir_out(devctrl::kWlcGpioA);
    return gpio_dir_out(devctrl::kWlcGpioB);
}

int devctrl_control_WLC(bool on)
{
    log_debug(LOG_MODULE_DEV_CTRL, "%sable wireless charging", devctrl::able(on));
    const unsigned level = on ? 0 : 1;
    gpio_set_value(devctrl::kWlcGpioA, level);
    return gpio_set_value(devctrl::kWlcGpioB, level);
}

void devctrl_set_mcu_wlc_pins(int op)
{
    log_debug(LOG_MODULE_DEV_CTRL, "set mcu wlc operation %d", op);
    if (op < 0 || op >= kWlcOperationCount) {
        log_error(LOG_MODULE_DEV_CTRL, "error operation");
        return;
    }
    devctrl::writeAttr(devctrl::kMcuControlWlc, kWlcOperations[op]);
}
