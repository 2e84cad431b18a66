/*
 * Matches a received line to its command row and tells how long that command may run. The rows are
 * constant, and their index links the two lookups: pmq_find_cmd turns a line into an index, and
 * pmq_cmd_timeout turns that index into milliseconds. The one thing that changes at run time is a
 * single atomic override, which pmq_set_all_timeouts stores and which takes the place of the rows'
 * own values once it is not zero. Compile-time checks walk the same rows, so a wrongly ordered or
 * wrongly typed row stops the build instead of misrouting a command.
 */
#include "pmq_cmd_table.h"

#include "pmq_handlers.h"

#include <atomic>
#include <string.h>
#include <strings.h>

// Order matters: a name that begins another name stands after it, since the
// first row that matches the line wins ("LCM Backlight Level", "LCM
// Backlight", "LCM Power", "LCM").
constexpr pmq_cmd_t g_pmq_cmds[PMQ_CMD_COUNT] = {
    /*  0 */ {"SetTimeout", "<timeout in milliseconds>", pmq_set_timeout, 30000, THREAD_CANCEL},
    /*  1 */ {"RCP Version", "", pmq_get_rcpversion, 30000, THREAD_CANCEL},
    /*  2 */ {"Versions2", "", pmq_get_versions2, 30000, THREAD_CANCEL},
    /*  3 */ {"Versions", "", pmq_get_versions, 30000, THREAD_CANCEL},
    /*  4 */ {"BootFlag Set", "<NORMAL|RUNIN|FQC|RUNINHL>", pmq_set_bootflag, 30000, THREAD_CANCEL},
    /*  5 */ {"BootFlag Get", "", pmq_get_bootflag, 30000, THREAD_CANCEL},
    /*  6 */ {"ProductID get", "", pmq_productid_get, 30000, THREAD_CANCEL},
    /*  7 */ {"ProductID set", "<PID>", pmq_productid_set, 30000, THREAD_CANCEL},
    /*  8 */ {"DefaultTime get", "", pmq_default_time_get, 30000, THREAD_CANCEL},
    /*  9 */ {"DefaultTime set", "<TIME(yyyyMMddhhmmss)>", pmq_default_time_set, 30000, THREAD_CANCEL},
    /* 10 */ {"ProductID2 get", "", pmq_productid2_get, 30000, THREAD_CANCEL},
    /* 11 */ {"ProductID2 set", "<PID>", pmq_productid2_set, 30000, THREAD_CANCEL},
    /* 12 */ {"CustomerSKUID get", "", pmq_customerskuid_get, 30000, THREAD_CANCEL},
    /* 13 */ {"CustomerSKUID set", "<PID>", pmq_customerskuid_set, 30000, THREAD_CANCEL},
    /* 14 */ {"AP GetVersion", "", pmq_ap_sw_version_get, 30000, THREAD_CANCEL},
    /* 15 */ {"PMQ Alive", "", pmq_alive, 30000, THREAD_CANCEL},
    /* 16 */ {"ReBoot", "", pmq_reboot, 30000, THREAD_CANCEL},
    /* 17 */ {"DeepSleep", "", pmq_deepsleep, 30000, THREAD_NO_TIMEOUT},
    /* 18 */ {"FQCTestFlag Get", "", pmq_fqctestflag_get, 30000, THREAD_CANCEL},
    /* 19 */ {"RuninTestFlag Get", "", pmq_runintestlog_get, 30000, THREAD_CANCEL},
    /* 20 */ {"Halt", "power off without usb connected", pmq_poweroff, 30000, THREAD_NO_TIMEOUT},
    /* 21 */ {"help", ": help [cmd]", pmq_help, 30000, THREAD_CANCEL},
    /* 22 */ {"CtrlBit Set", "<Station><Status>", pmq_ControlBit_set, 30000, THREAD_CANCEL},
    /* 23 */ {"CtrlBit Get", "<Station>", pmq_ControlBit_get, 30000, THREAD_CANCEL},
    /* 24 */ {"GasGauge Ping", "", pmq_get_batt_ping, 30000, THREAD_CANCEL},
    /* 25 */ {"Charging SetCurrent", "<0|100|500|750|1000>", pmq_set_chg_current, 30000, THREAD_CANCEL},
    /* 26 */ {"Charging", "(on|off)", pmq_set_chg_on, 30000, THREAD_CANCEL},
    /* 27 */ {"WL Charging SetCurrent", " <0|100|500|750|1000>", pmq_set_wireless_chg_current, 30000, THREAD_CANCEL},
    /* 28 */ {"WL Charging", "(on|off|BL|SL|GetStatus)", pmq_set_wireless_chg_on, 9000000, THREAD_NO_TIMEOUT},
    /* 29 */ {"Battery GetCurrent", "", pmq_get_batt_current, 30000, THREAD_CANCEL},
    /* 30 */ {"BatteryLow Ping", "", pmq_battery_low_test, 30000, THREAD_CANCEL},
    /* 31 */ {"Battery GetCapacity", "", pmq_get_batt_capacity, 30000, THREAD_CANCEL},
    /* 32 */ {"Battery GetTemp", "", pmq_get_batt_temperature, 30000, THREAD_CANCEL},
    /* 33 */ {"Battery GetADC", "", pmq_get_batt_voltage, 30000, THREAD_CANCEL},
    /* 34 */ {"BatteryID Get", "", pmq_get_batt_id, 30000, THREAD_CANCEL},
    /* 35 */ {"GasGauge Programming", "", pmq_gasgauge_programming, 30000, THREAD_NO_TIMEOUT},
    /* 36 */ {"GasGauge CheckDFIVersion", "", pmq_check_dfi_version, 30000, THREAD_CANCEL},
    /* 37 */ {"MCU Programming", "", pmq_mcu_programming, 30000, THREAD_NO_TIMEOUT},
    /* 38 */ {"MCU Bootloader Updater", "", pmq_mcu_bootloader_update, 30000, THREAD_NO_TIMEOUT},
    /* 39 */ {"MCU Ping", "", pmq_get_mcu_boot_info, 30000, THREAD_CANCEL},
    /* 40 */ {"LED", "(on|off)", pmq_set_leds_on_off, 30000, THREAD_CANCEL},
    /* 41 */ {"LCM Backlight Level", "(0-100)", pmq_set_backlight_level, 30000, THREAD_CANCEL},
    /* 42 */ {"LCM Backlight", "(on|off)", pmq_set_backlight_on_off, 30000, THREAD_CANCEL},
    /* 43 */ {"LCM Power", "(on|off)", pmq_set_lcm_power_on_off, 30000, THREAD_CANCEL},
    /* 44 */ {"LCM", "(black|white|red|green|blue|rgb|bw|gray)", pmq_fill_lcm_color, 30000, THREAD_CANCEL},
    /* 45 */ {"TouchPanel SelfTest", "", pmq_tp_self_test, 30000, THREAD_NO_TIMEOUT},
    /* 46 */ {"TouchPanelCap", "(on|off)", pmq_tp_cap_test, 30000, THREAD_NO_TIMEOUT},
    /* 47 */ {"Vkey Test", "", pmq_tp_vkey_test, 30000, THREAD_CANCEL},
    /* 48 */ {"TouchPanel Ping", "", pmq_tp_ping_test, 30000, THREAD_CANCEL},
    /* 49 */ {"TouchPanel GetVersion", "", pmq_tp_get_ver, 30000, THREAD_CANCEL},
    /* 50 */ {"TouchPanel Programming", "(Version)", pmq_tp_programming, 40000, THREAD_NO_TIMEOUT},
    /* 51 */ {"TouchPanel GetReportRate", "", pmq_tp_get_report_rate, 30000, THREAD_CANCEL},
    /* 52 */ {"TouchPanel AutoRunTest", "(0-1)", pmq_touchpanel_test_autorun, 30000, THREAD_CANCEL},
    /* 53 */ {"TouchPanel Power", "(on|off)", pmq_set_tp_power_on_off, 30000, THREAD_CANCEL},
    /* 54 */ {"NorFlash ReadWrite", "", pmq_norflash_readwrite, 30000, THREAD_CANCEL},
    /* 55 */ {"NorFlash GetSize", "", pmq_norflash_get_size, 30000, THREAD_CANCEL},
    /* 56 */ {"Ram Selftest Full", "", pmq_ram_full_self_test, 2400000, THREAD_CANCEL},
    /* 57 */ {"Ram Selftest Quick", "", pmq_ram_self_test, 30000, THREAD_CANCEL},
    /* 58 */ {"RTC SetCurrentTime", "<20100305192105>", pmq_rtc_set_time, 30000, THREAD_CANCEL},
    /* 59 */ {"RTC ReadTime", "", pmq_rtc_get_time, 30000, THREAD_CANCEL},
    /* 60 */ {"NFC Ping", "", pmq_nfc_ping, 600000, THREAD_CANCEL},
    /* 61 */ {"NFC Card Mode SWP", "", pmq_nfc_cardmode, 900000, THREAD_CANCEL},
    /* 62 */ {"Keypad", "(on|off)", pmq_rke_keypad, 30000, THREAD_NO_TIMEOUT},
    /* 63 */ {"SPI Ping", "", pmq_spi_ping, 30000, THREAD_CANCEL},
    /* 64 */ {"RKE GetRSSI", "", pmq_rek_get_rssi, 30000, THREAD_CANCEL},
    /* 65 */ {"RF GetVersion", "", pmq_rke_get_sw_version, 30000, THREAD_CANCEL},
    /* 66 */ {"RKE SetRequest", "00 00 00 00 00 00 00 00", pmq_rke_set_request, 30000, THREAD_CANCEL},
    /* 67 */ {"RKE GetResponse", "", pmq_rke_get_response, 30000, THREAD_CANCEL},
    /* 68 */ {"RKE SetTxmode", "<Frequency Index><Tx Power Index>", pmq_rke_set_txmode, 30000, THREAD_CANCEL},
    /* 69 */ {"RKE 88 TxPower", "(on|off)", pmq_rke_88_txpower, 30000, THREAD_CANCEL},
    /* 70 */ {"RKE 89 TxPower", "(on|off)", pmq_rke_89_txpower, 30000, THREAD_CANCEL},
    /* 71 */ {"RKE 90 TxPower", "(on|off)", pmq_rke_90_txpower, 30000, THREAD_CANCEL},
    /* 72 */ {"RKE 91 TxPower", "(on|off)", pmq_rke_91_txpower, 30000, THREAD_CANCEL},
    /* 73 */ {"RKE 92 TxPower", "(on|off)", pmq_rke_92_txpower, 30000, THREAD_CANCEL},
    /* 74 */ {"RKE Rxmode", "<Frequency Index> (on|off)", pmq_rke_rxmod, 30000, THREAD_CANCEL},
    /* 75 */ {"RKE GetBER", "", pmq_rke_get_ber, 30000, THREAD_CANCEL},
    /* 76 */ {"SystemLog Get", "", pmq_systemlog_get, 30000, THREAD_CANCEL},
    /* 77 */ {"UILog Get", "", pmq_uilog_get, 600000, THREAD_CANCEL},
    /* 78 */ {"RKELog Get", "", pmq_rkelog_get, 30000, THREAD_CANCEL},
    /* 79 */ {"RUNINLog Get", "", pmq_runinlog_get, 600000, THREAD_CANCEL},
    /* 80 */ {"RUNINUILog Get", "", pmq_runinuilog_get, 600000, THREAD_CANCEL},
    /* 81 */ {"Penetration Protect", "USB(0|1) Serial(0|1) HID(0|1)", pmq_set_penetration_protect, 30000, THREAD_CANCEL},
    /* 82 */ {"BatteryInfo Get", "", pmq_get_batt_info, 30000, THREAD_CANCEL},
    /* 83 */ {"Enable_Download_mode", "(on|off)", pmq_enable_download_mode, 30000, THREAD_CANCEL},
};

const int g_pmq_cmds_num = PMQ_CMD_COUNT;

namespace {

// Written out here because the check below runs at compile time, where the C library's tolower
// cannot be used. It folds the ASCII letters alone, as 'L' - 'A' + 'a' gives 'l'; digits, blanks
// and underscores pass unchanged.
constexpr char lowerCase(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// True when a begins b, without letter case.
constexpr bool beginsWithoutCase(const char* a, const char* b)
{
    for (; *a != '\0'; ++a, ++b) {
        // When b ends first, a is the longer name and cannot begin it: "LCM Power" against "LCM"
        // stops at the blank and gives false. Two equal names run to the end together and give
        // true, so a duplicate row counts as hidden too.
        if (*b == '\0' || lowerCase(*a) != lowerCase(*b)) {
            return false;
        }
    }
    return true;
}

// Compares each row with the rows after it, the one direction in which a row can be hidden. With
// "LCM" placed before "LCM Power", the shorter name would match every line meant for the longer
// one, and this returns false. The letter case is ignored because pmq_find_cmd ignores it as well.
constexpr bool everyRowReachable()
{
    for (int i = 0; i < PMQ_CMD_COUNT; ++i) {
        for (int j = i + 1; j < PMQ_CMD_COUNT; ++j) {
            if (beginsWithoutCase(g_pmq_cmds[i].name, g_pmq_cmds[j].name)) {
                return false;
            }
        }
    }
    return true;
}

// Counts the rows of one thread type at compile time, for the two assertions on the table below.
constexpr int rowsOfType(uint32_t type)
{
    int n = 0;
    for (const pmq_cmd_t& row : g_pmq_cmds) {
        n += row.thread_type == type ? 1 : 0;
    }
    return n;
}

static_assert(everyRowReachable(), "a row is hidden behind an earlier row that begins its name");
// The count is a deliberate second entry: whoever adds a THREAD_NO_TIMEOUT row or changes a row's
// type to or from it must change this number too, so a slip in that column does not go unnoticed.
static_assert(rowsOfType(THREAD_NO_TIMEOUT) == 10, "ten rows run without a time-out");
static_assert(rowsOfType(THREAD_FLAG) == 0, "no row only flags its time-out");

// 0 while every row keeps its own time-out.
std::atomic<uint32_t> g_timeoutOverride{0};

}  // namespace

// Compares just the length of the name, so the parameters after it do not matter, and neither does
// a missing blank. "charging setcurrent 500" matches row 25 before the shorter "Charging" in row
// 26 is tried, and "Versions2" is found before "Versions". A line that is shorter than a name
// fails at its terminator, and one with leading blanks matches no row, since the names start with
// a letter.
int pmq_find_cmd(const char* line)
{
    if (line == nullptr) {
        return -1;
    }
    for (int i = 0; i < PMQ_CMD_COUNT; ++i) {
        const char* name = g_pmq_cmds[i].name;
        if (strncasecmp(line, name, strlen(name)) == 0) {
            return i;
        }
    }
    return -1;
}

// An index outside the table, such as the -1 of pmq_find_cmd, gives 0 rather than a read beyond
// the rows. A caller must therefore not take 0 for a time-out that was set.
uint32_t pmq_cmd_timeout(int index)
{
    if (index < 0 || index >= PMQ_CMD_COUNT) {
        return 0;
    }
    // Loaded once, so the test and the returned value agree even if another thread stores a new
    // override in between.
    const uint32_t override = g_timeoutOverride.load();
    return override != 0 ? override : g_pmq_cmds[index].timeout_ms;
}

// The override replaces longer values as well as shorter ones: after 5000 is stored, "Ram Selftest
// Full" gets 5000 instead of its own 2400000. Storing 0 would bring back the rows' own values, but
// pmq_set_timeout refuses zero, so that command cannot do it. The value lives in memory alone and
// is gone when the process ends.
void pmq_set_all_timeouts(uint32_t ms)
{
    g_timeoutOverride.store(ms);
}
