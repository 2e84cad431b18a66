/*
 * Fills one process-wide table of function pointers and hands out its address. The constant table
 * is complete at compile time, and initdev copies it into the global one. The global's slots are
 * null until then, so a call through proxyComponent's pointer needs initdev first.
 */
#include "dev_ctrl_ops.h"

#include "devctrl.h"

#include "logging.h"

namespace {

DevCtrlOps g_devCtrlOps;

// Slots are filled by position, so the order must follow the struct; two swapped entries of equal
// signature would still compile.
constexpr DevCtrlOps kOps = {
    devctrl_get_batt_voltage,
    devctrl_get_batt_capacity,
    devctrl_get_temperature,
    devctrl_get_batt_soh,
    devctrl_display_battery_low_check,
    devctrl_setup_WLC,
    devctrl_control_WLC,
    devctrl_setup,
    devctrl_enable_backlight,
    devctrl_enable_charging,
    devctrl_enable_display,
    devctrl_enable_tp,
    devctrl_enable_tp_abs_report,
    devctrl_tp_poweroff_status,
    devctrl_is_wireless_charging,
    devctrl_is_usb_charging,
    devctrl_get_batt_charging,
    devctrl_switch_tp_when_Status_changed,
    devctrl_setup_led,
    devctrl_control_led,
    devctrl_get_hwid,
    devctrl_support_wl_real_suspend,
    devctrl_do_suspend,
    devctrl_set_display_default,
    devctrl_set_tp_default,
    devctrl_clear_touch_event_queue,
    devctrl_lock_pswitch,
    devctrl_lcm_stop_refresh,
    devctrl_pmgui_start,
    devctrl_pmgui_end,
    devctrl_get_batt_current,
    devctrl_state_pswitch,
    devctrl_set_mcu_wlc_pins,
    log,
};

static_assert(sizeof(DevCtrlOps) == DEVCTRL_OPS_COUNT * sizeof(void (*)()), "one slot per operation");

}  // namespace

void initdev()
{
    log_debug(LOG_MODULE_DEV_CTRL, "init");
    g_devCtrlOps = kOps;
}

DevCtrlOps* proxyComponent()
{
    return &g_devCtrlOps;
}
