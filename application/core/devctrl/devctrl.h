// Device control: every piece of hardware keyapp switches or reads outside
// the MCU link, one plain function per operation on one device node or sysfs
// attribute (display, backlight, touch panel, charging, wireless charging,
// fuel-gauge readings, hardware variant, suspend, power switch).
#pragma once

#include <atomic>
#include <stdint.h>

// Charger states of devctrl_get_batt_charging (-1 when unreadable).
constexpr int DEVCTRL_BATT_FULL = 0xFFFE;
constexpr int DEVCTRL_BATT_CHARGING = 0xFFFD;
constexpr int DEVCTRL_BATT_DISCHARGING = 0xFFFC;
constexpr int DEVCTRL_BATT_UNKNOWN = 0xFFFF;

// Hardware variants of devctrl_get_hwid.
constexpr int DEVCTRL_HWID_UNKNOWN = 0;
constexpr int DEVCTRL_HWID_W614 = 1;
constexpr int DEVCTRL_HWID_W618 = 2;
constexpr int DEVCTRL_HWID_W618_2 = 3;

// Set when the touch panel was switched off because the key lies on the
// wireless charger.
extern std::atomic<uint8_t> tp_enter_wireless_charging_mode;
// Set when the board counted a power-switch press; the UI clears it.
extern std::atomic<uint8_t> pswitch_queue;

// Fuel-gauge readings.
int devctrl_get_batt_voltage();   // µV; -1 when unreadable
int devctrl_get_batt_capacity();  // %; -1 when unreadable
int devctrl_get_temperature();    // 0.1 °C; 0 when unreadable
int devctrl_get_batt_soh();       // %; -1 when unreadable
int devctrl_get_batt_current();   // µA; 0 when unreadable
bool devctrl_display_battery_low_check();

// Wireless charger: control lines 27 and 26 (active low) and the MCU's pins.
int devctrl_setup_WLC();
int devctrl_control_WLC(bool on);
void devctrl_set_mcu_wlc_pins(int op);

// Display, backlight and LED. Writers return the write's result.
int devctrl_setup();
int devctrl_enable_backlight(bool on);
int devctrl_enable_display(bool on);
int devctrl_set_display_default(bool on);
int devctrl_lcm_stop_refresh(bool stop);
int devctrl_setup_led();
int devctrl_control_led(int mode);

// Charging.
int devctrl_enable_charging(bool on);
bool devctrl_is_wireless_charging();
bool devctrl_is_usb_charging();
int devctrl_get_batt_charging();

// Touch panel.
int devctrl_enable_tp(bool on);
int devctrl_enable_tp_abs_report(bool on);
bool devctrl_tp_poweroff_status();
int devctrl_set_tp_default(bool on);
int devctrl_switch_tp_when_Status_changed();
// Drops the touch events queued in the input node's grab and in the toolkit.
void devctrl_clear_touch_event_queue();

// Hardware variant and suspend to RAM.
int devctrl_get_hwid();
bool devctrl_support_wl_real_suspend();
void devctrl_do_suspend();

// Removes the USB mass-storage gadget; a failure is logged only.
void devctrl_unload_file_storage_module();

// Power-switch bookkeeping of the board.
int devctrl_lock_pswitch();
int devctrl_pmgui_start();
int devctrl_pmgui_end();
int devctrl_state_pswitch();

// Debug line "a b" or "a b c" under the device-control module.
void log(const char* a, const char* b, const char* c);
