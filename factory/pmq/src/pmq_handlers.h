// The handlers of the command table's rows.
#pragma once

#include "pmq_cmd.h"

// "SetTimeout <ms>": the time-out of every row from now on.
int pmq_set_timeout(char* line, std::atomic<int>* timed_out);
// "PMQ Alive" sent again after the handshake: tells the MCU the key runs.
int pmq_alive(char* line, std::atomic<int>* timed_out);
// "help" and "help <command>".
int pmq_help(char* line, std::atomic<int>* timed_out);

// MCU radio tests.
// "SPI Ping": the MCU answers a connection check.
int pmq_spi_ping(char* line, std::atomic<int>* timed_out);
// "RKE GetRSSI": the signal strength of the MCU's connection answer.
int pmq_rek_get_rssi(char* line, std::atomic<int>* timed_out);
// "RF GetVersion" and "RCP Version": the radio parts' software versions. Given
// the line "function" they send the data line without a closing reply and
// return 0, or -1 when the MCU did not answer.
int pmq_rke_get_sw_version(char* line, std::atomic<int>* timed_out);
int pmq_get_rcpversion(char* line, std::atomic<int>* timed_out);
// "RKE SetRequest <8 hex bytes>" and "RKE GetResponse".
int pmq_rke_set_request(char* line, std::atomic<int>* timed_out);
int pmq_rke_get_response(char* line, std::atomic<int>* timed_out);
// "RKE SetTxmode 0x<frequency><power>": the test pattern sent.
int pmq_rke_set_txmode(char* line, std::atomic<int>* timed_out);
// "RKE <key> TxPower on|off": a press of one of the radio buttons 88 to 92.
int pmq_rke_key_txmode(int key, char* line);
int pmq_rke_88_txpower(char* line, std::atomic<int>* timed_out);
int pmq_rke_89_txpower(char* line, std::atomic<int>* timed_out);
int pmq_rke_90_txpower(char* line, std::atomic<int>* timed_out);
int pmq_rke_91_txpower(char* line, std::atomic<int>* timed_out);
int pmq_rke_92_txpower(char* line, std::atomic<int>* timed_out);
// "RKE Rxmode <frequency> on|off" and "RKE GetBER".
int pmq_rke_rxmod(char* line, std::atomic<int>* timed_out);
int pmq_rke_get_ber(char* line, std::atomic<int>* timed_out);
// "Keypad on|off": key presses reported until the test is switched off.
int pmq_rke_keypad(char* line, std::atomic<int>* timed_out);

// System and factory-data commands.
// "Versions", "Versions2" and "AP GetVersion": the version report.
int pmq_get_versions(char* line, std::atomic<int>* timed_out);
int pmq_get_versions2(char* line, std::atomic<int>* timed_out);
int pmq_ap_sw_version_get(char* line, std::atomic<int>* timed_out);
// "BootFlag Set <word>" and "BootFlag Get".
int pmq_set_bootflag(char* line, std::atomic<int>* timed_out);
int pmq_get_bootflag(char* line, std::atomic<int>* timed_out);
// The identifiers: "ProductID", "ProductID2", "CustomerSKUID", "DefaultTime",
// each with "get" and "set <value>".
int pmq_productid_get(char* line, std::atomic<int>* timed_out);
int pmq_productid_set(char* line, std::atomic<int>* timed_out);
int pmq_productid2_get(char* line, std::atomic<int>* timed_out);
int pmq_productid2_set(char* line, std::atomic<int>* timed_out);
int pmq_customerskuid_get(char* line, std::atomic<int>* timed_out);
int pmq_customerskuid_set(char* line, std::atomic<int>* timed_out);
int pmq_default_time_get(char* line, std::atomic<int>* timed_out);
int pmq_default_time_set(char* line, std::atomic<int>* timed_out);
// "ReBoot", "Halt", "DeepSleep", "Enable_Download_mode on|off".
int pmq_reboot(char* line, std::atomic<int>* timed_out);
int pmq_poweroff(char* line, std::atomic<int>* timed_out);
int pmq_deepsleep(char* line, std::atomic<int>* timed_out);
int pmq_enable_download_mode(char* line, std::atomic<int>* timed_out);
// "CtrlBit Set 0x<index><status>" and "CtrlBit Get 0x<index>".
int pmq_ControlBit_set(char* line, std::atomic<int>* timed_out);
int pmq_ControlBit_get(char* line, std::atomic<int>* timed_out);
// "Penetration Protect <usb> <serial> <hid>".
int pmq_set_penetration_protect(char* line, std::atomic<int>* timed_out);
// The logs, streamed raw. write_fqc_file lays the FQC result file: 0 or -1.
int write_fqc_file(void);
int pmq_fqctestflag_get(char* line, std::atomic<int>* timed_out);
int pmq_runintestlog_get(char* line, std::atomic<int>* timed_out);
int pmq_systemlog_get(char* line, std::atomic<int>* timed_out);
int pmq_uilog_get(char* line, std::atomic<int>* timed_out);
int pmq_rkelog_get(char* line, std::atomic<int>* timed_out);
int pmq_runinlog_get(char* line, std::atomic<int>* timed_out);
int pmq_runinuilog_get(char* line, std::atomic<int>* timed_out);
// "MCU Programming", "MCU Bootloader Updater", "MCU Ping".
int pmq_mcu_programming(char* line, std::atomic<int>* timed_out);
int pmq_mcu_bootloader_update(char* line, std::atomic<int>* timed_out);
int pmq_get_mcu_boot_info(char* line, std::atomic<int>* timed_out);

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
