// The items a run-in list may name, with their test ids and pass ratios, and
// the charging test that ends every run.
#pragma once

enum runin_test_id {
    RUNIN_LCD_COLOR = 0,
    RUNIN_LCD_BL_VALUE = 1,
    RUNIN_NORFLASH_SIZE = 2,
    RUNIN_NORFLASH_RW = 3,
    RUNIN_BAT_CAPACITY = 4,
    RUNIN_BAT_VOLTAGE = 5,
    RUNIN_BAT_CURRENT = 6,
    RUNIN_BAT_TEMP = 7,
    RUNIN_USB_CHARGING = 8,
    RUNIN_CPU_LOADING = 9,
    RUNIN_RAM_CAPACITY = 10,
    RUNIN_RAM_FREE_SIZE = 11,
    RUNIN_RAM_DATA_RW = 12,
    RUNIN_PKE_CMD = 13,
    RUNIN_RTC = 14,
    RUNIN_SYSTEM_STATE_SUSPEND = 15,
    RUNIN_SYSTEM_STATE_REBOOT = 16,
    RUNIN_TOUCH_SELFTEST = 17,
    RUNIN_NFC_PING = 18,
    RUNIN_NFC_CARDMODE = 19,
    RUNIN_CHARGER_PING = 20,
    RUNIN_LED_BRIGHTNESS = 21,
    RUNIN_MCU_PING = 22,
    RUNIN_CHARGING_TEST = 23,
};

struct runin_spec_t {
    const char* textItem;
    int enumItem;
    float spec;
};

constexpr int RUNIN_SPEC_ROWS = 24;
// Rows a list may name; the last row, the charging test, it cannot.
constexpr int RUNIN_LIST_ROWS = 23;
constexpr int RUNIN_CHARGING_ROW = 23;

constexpr runin_spec_t runin_spec_table[RUNIN_SPEC_ROWS] = {
    {"LCD Color", RUNIN_LCD_COLOR, 0.9f},
    {"LCD BL Value", RUNIN_LCD_BL_VALUE, 0.9f},
    {"LED Brightness", RUNIN_LED_BRIGHTNESS, 0.9f},
    {"MCU Ping", RUNIN_MCU_PING, 0.9f},
    {"NorFlash size", RUNIN_NORFLASH_SIZE, 0.9f},
    {"NorFlash R/W", RUNIN_NORFLASH_RW, 0.9f},
    {"BAT Capacity", RUNIN_BAT_CAPACITY, 0.9f},
    {"BAT Voltage", RUNIN_BAT_VOLTAGE, 0.9f},
    {"BAT Current", RUNIN_BAT_CURRENT, 0.9f},
    {"BAT Temp", RUNIN_BAT_TEMP, 0.9f},
    {"USB Charging", RUNIN_USB_CHARGING, 0.9f},
    {"CPU Loading", RUNIN_CPU_LOADING, 0.9f},
    {"RAM Capacity", RUNIN_RAM_CAPACITY, 0.9f},
    {"RAM Free size", RUNIN_RAM_FREE_SIZE, 0.9f},
    {"RAM Data R/W", RUNIN_RAM_DATA_RW, 0.9f},
    {"PKE cmd test", RUNIN_PKE_CMD, 0.9f},
    {"RTC test", RUNIN_RTC, 0.9f},
    {"Suspend test", RUNIN_SYSTEM_STATE_SUSPEND, 0.9f},
    {"Touch SelfTest", RUNIN_TOUCH_SELFTEST, 0.9f},
    {"NFC Ping", RUNIN_NFC_PING, 0.9f},
    {"NFC Cardmode", RUNIN_NFC_CARDMODE, 0.9f},
    {"Charger Ping", RUNIN_CHARGER_PING, 0.9f},
    {"Reboot test", RUNIN_SYSTEM_STATE_REBOOT, 0.9f},
    {"Charging test", RUNIN_CHARGING_TEST, 1.0f},
};

// The pass ratio of an item's loops, 1 - failed / total, in single
// precision; an item that ran no loop failed none.
float runin_pass_ratio(int failed, int total);

// The spec of the named row, the list's rows and the charging test's; 0
// when no row has that name.
float getPassRate(const char* name);

// "PASS" when the item's pass ratio reaches its row's spec, else "FAIL".
const char* checkTestResult(const char* name, int failed, int total);
