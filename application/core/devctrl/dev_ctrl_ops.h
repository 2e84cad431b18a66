// The process-wide table of the 34 device-control operations, in slot order.
// The program calls the operations by name; the table is only filled.
#pragma once

struct DevCtrlOps {
    int (*devctrl_get_batt_voltage)();
    int (*devctrl_get_batt_capacity)();
    int (*devctrl_get_temperature)();
    int (*devctrl_get_batt_soh)();
    bool (*devctrl_display_battery_low_check)();
    int (*devctrl_setup_WLC)();
    int (*devctrl_control_WLC)(bool);
    int (*devctrl_setup)();
    int (*devctrl_enable_backlight)(bool);
    int (*devctrl_enable_charging)(bool);
    int (*devctrl_enable_display)(bool);
    int (*devctrl_enable_tp)(bool);
    int (*devctrl_enable_tp_abs_report)(bool);
    bool (*devctrl_tp_poweroff_status)();
    bool (*devctrl_is_wireless_charging)();
    bool (*devctrl_is_usb_charging)();
    int (*devctrl_get_batt_charging)();
    int (*devctrl_switch_tp_when_Status_changed)();
    int (*devctrl_setup_led)();
    int (*devctrl_control_led)(int);
    int (*devctrl_get_hwid)();
    bool (*devctrl_support_wl_real_suspend)();
    void (*devctrl_do_suspend)();
    int (*devctrl_set_display_default)(bool);
    int (*devctrl_set_tp_default)(bool);
    void (*devctrl_clear_touch_event_queue)();
    int (*devctrl_lock_pswitch)();
    int (*devctrl_lcm_stop_refresh)(bool);
    int (*devctrl_pmgui_start)();
    int (*devctrl_pmgui_end)();
    int (*devctrl_get_batt_current)();
    int (*devctrl_state_pswitch)();
    void (*devctrl_set_mcu_wlc_pins)(int);
    void (*log)(const char*, const char*, const char*);
};

constexpr int DEVCTRL_OPS_COUNT = 34;

// Fills the table (run when the lifecycle leaves PowerOff).
void initdev();
DevCtrlOps* proxyComponent();
