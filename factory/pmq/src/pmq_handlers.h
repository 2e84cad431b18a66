// The handlers of the command table's rows.
#pragma once

#include "pmq_cmd.h"

// "SetTimeout <ms>": the time-out of every row from now on.
int pmq_set_timeout(char* line, std::atomic<int>* timed_out);
// "PMQ Alive" sent again after the handshake: tells the MCU the key runs.
int pmq_alive(char* line, std::atomic<int>* timed_out);
// "help" and "help <command>".
int pmq_help(char* line, std::atomic<int>* timed_out);
// Rows whose commands this build does not carry yet.
int pmq_not_implemented(char* line, std::atomic<int>* timed_out);

// Clock, flash, memory, NFC and touch-panel driver commands.
int pmq_rtc_get_time(char* line, std::atomic<int>* timed_out);
int pmq_rtc_set_time(char* line, std::atomic<int>* timed_out);
int pmq_norflash_get_size(char* line, std::atomic<int>* timed_out);
int pmq_norflash_readwrite(char* line, std::atomic<int>* timed_out);
int pmq_ram_full_self_test(char* line, std::atomic<int>* timed_out);
int pmq_ram_self_test(char* line, std::atomic<int>* timed_out);
int pmq_nfc_ping(char* line, std::atomic<int>* timed_out);
int pmq_nfc_cardmode(char* line, std::atomic<int>* timed_out);
int pmq_tp_self_test(char* line, std::atomic<int>* timed_out);
int pmq_tp_vkey_test(char* line, std::atomic<int>* timed_out);
int pmq_tp_ping_test(char* line, std::atomic<int>* timed_out);
int pmq_tp_get_ver(char* line, std::atomic<int>* timed_out);
int pmq_tp_programming(char* line, std::atomic<int>* timed_out);
int pmq_set_tp_power_on_off(char* line, std::atomic<int>* timed_out);

// Display and key-light commands.
int pmq_set_leds_on_off(char* line, std::atomic<int>* timed_out);
int pmq_set_backlight_level(char* line, std::atomic<int>* timed_out);
int pmq_set_backlight_on_off(char* line, std::atomic<int>* timed_out);
int pmq_set_lcm_power_on_off(char* line, std::atomic<int>* timed_out);
int pmq_fill_lcm_color(char* line, std::atomic<int>* timed_out);

// Touch capability tests.
int pmq_tp_cap_test(char* line, std::atomic<int>* timed_out);
int pmq_tp_get_report_rate(char* line, std::atomic<int>* timed_out);
int pmq_touchpanel_test_autorun(char* line, std::atomic<int>* timed_out);

// Battery, charging and wireless-charging commands.
int pmq_get_batt_ping(char* line, std::atomic<int>* timed_out);
int pmq_set_chg_current(char* line, std::atomic<int>* timed_out);
int pmq_set_chg_on(char* line, std::atomic<int>* timed_out);
int pmq_set_wireless_chg_current(char* line, std::atomic<int>* timed_out);
int pmq_set_wireless_chg_on(char* line, std::atomic<int>* timed_out);
int pmq_get_batt_current(char* line, std::atomic<int>* timed_out);
int pmq_battery_low_test(char* line, std::atomic<int>* timed_out);
int pmq_get_batt_capacity(char* line, std::atomic<int>* timed_out);
int pmq_get_batt_temperature(char* line, std::atomic<int>* timed_out);
int pmq_get_batt_voltage(char* line, std::atomic<int>* timed_out);
int pmq_get_batt_id(char* line, std::atomic<int>* timed_out);
int pmq_gasgauge_programming(char* line, std::atomic<int>* timed_out);
int pmq_check_dfi_version(char* line, std::atomic<int>* timed_out);
int pmq_get_batt_info(char* line, std::atomic<int>* timed_out);
// The wireless test's status queries: board level, and system level (which
// ends the busy state itself). 0 pass, -1 a node is missing, -2 failed,
// -3 the system-level test did not pass in time.
int pmq_wl_status_smt(void);
int _get_MT_wireless_chg_status(void);
