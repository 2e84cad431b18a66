// The board's power-switch bookkeeping: its lock, the press counter and the
// flag that the power-management screen is shown.
#include "devctrl.h"
#include "devctrl_attr.h"
#include "devctrl_nodes.h"

#include "logging.h"

std::atomic<uint8_t> pswitch_queue{0};

int devctrl_lock_pswitch()
{
    log_debug(LOG_MODULE_DEV_CTRL, "lock pswitch");
    return devctrl::writeAttr(devctrl::kPswitchLock, "1");
}

int devctrl_pmgui_start()
{
    log_debug(LOG_MODULE_DEV_CTRL, "pmgui start");
    // The count is cleared before the flag goes up, so presses from before the screen are not
    // carried into it.
    devctrl::writeAttr(devctrl::kPswitchCount, "0");
    return devctrl::writeAttr(devctrl::kPmguiState, "1");
}

int devctrl_pmgui_end()
{
    log_debug(LOG_MODULE_DEV_CTRL, "pmgui end");
    devctrl::writeAttr(devctrl::kPmguiState, "0");
    // Cleared last, which drops the presses counted while the flag was still up.
    return devctrl::writeAttr(devctrl::kPswitchCount, "0");
}

int devctrl_state_pswitch()
{
    const int count = devctrl::firstInt(devctrl::readAttr(devctrl::kPswitchCount));
    if (count != 0) {
        // A flag, not a tally: three presses still give 1. A zero or unreadable count leaves it as
        // it was.
        pswitch_queue = 1;
    }
    log_debug(LOG_MODULE_DEV_CTRL, "pswitch status %d", count);
    return count;
}
