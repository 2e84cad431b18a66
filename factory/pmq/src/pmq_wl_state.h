// The wireless-charging test's state between its commands: the line it
// runs for, the error bits of the last status query and the test record.
#pragma once

#include <atomic>
#include <stdint.h>
#include <string>

enum {
    PMQ_WL_MODE_NONE = 0,
    PMQ_WL_MODE_BOARD = 1,   // "BL": the surface-mount line
    PMQ_WL_MODE_SYSTEM = 2,  // "SL": the assembly line
};

// Error bits of the system-level test.
enum : uint8_t {
    PMQ_WL_ERROR_USB_BACK = 0x1,
    PMQ_WL_ERROR_DISCHARGING = 0x2,
    PMQ_WL_ERROR_OFFLINE = 0x4,
    PMQ_WL_ERROR_TOO_MANY_POLLS = 0x8,
};

extern std::atomic<uint32_t> pmq_wl_mode;
extern std::atomic<uint8_t> pmq_wl_error_code;

// The test record: "C_Test=" lines (320 bytes at most; a line that does
// not fit is dropped whole), the "Current=" and "WLC Status=" lines.
void pmq_wl_record_test(const char* current);
void pmq_wl_record_result(const char* current, const char* status);
// The "WLC Status=" line, the test lines and the "Current=" line.
void pmq_wl_record_read(std::string& status, std::string& tests, std::string& current);
void pmq_wl_record_clear(void);
