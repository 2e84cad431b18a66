// The result profile "/factory/runin_result_log.txt" that the test station
// reads: one header per run, one section per item, one completion block.
// Every line is also printed behind "[RES]". Each write adds its lines to
// the profile as a whole (the profile is replaced, never torn).
#pragma once

#include <stddef.h>

// SW_VER: the first word of "/etc/fw_version", else "Unknown Version".
void readFwVersion(char* out, size_t size);
// PRODUCT_ID: the first word of "/factory/ProductID2", else "Unknown Product ID".
void readProductId2(char* out, size_t size);

// The RTC's date and time, "2016-01-28 11:20:05"; a part that cannot be read
// stays empty.
void runin_rtc_date_time(char* out, size_t size);

// The header with TEST_ITEM_NUMBER = totalCount. 0, or -1 when the profile
// cannot be written.
int runin_write_profile_header(int totalCount);

// The section of item n over total loops of which failed failed, with
// result "PASS" or "FAIL". The charging test's spec always shows one decimal.
int runin_write_profile_section(int n, const char* name, int total, int failed, const char* result,
                                bool chargingTest);

// "[Test Complete Info]" with the RTC's date and time.
int runin_write_profile_completion();

// Before an item's first loop: "[YUR]Runin %s Test Timestamp: %s\n" with the
// RTC's time, or "[YUR]rtc open file failed\n".
void runin_log_item_timestamp(const char* name);
