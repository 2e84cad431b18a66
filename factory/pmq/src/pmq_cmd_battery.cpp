// The fuel gauge's readings, the suspend test and the gauge's firmware
// update and version check.
#include "hwid_variant.h"
#include "key_root.h"
#include "pmq_file.h"
#include "pmq_handlers.h"
#include "pmq_log.h"
#include "pmq_power_paths.h"
#include "pmq_reply.h"
#include "pmq_serial.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>
#include <unistd.h>

namespace {

// One gauge attribute and how it is reported: bytes is the most that is read, line and logLine are
// formats that take the value as their single %s, and a null logLine means nothing is logged.
struct Reading {
    const char* attribute;
    size_t bytes;
    const char* line;
    const char* failed;
    const char* logLine;
};

constexpr Reading kTemperature = {PMQ_GAUGE_TEMP, 8, "Temp=%s\r\n", "pmq_get_batt_temperature failed",
                                  "pmq_get_batt_temperature value=%s\n"};
constexpr Reading kBatteryId = {PMQ_GAUGE_BAT_ID, 16, "ID=%s\r\n", "pmq_get_batt_id failed", nullptr};
constexpr Reading kVoltage = {PMQ_GAUGE_VOLTAGE, 16, "ADC=%s\r\n", "pmq_get_batt_voltage failed",
                              "pmq_get_batt_voltage %s mV\n"};

// Upper limit for the bytes of each row above, the largest being 16. sendReading sizes its buffers
// from it, so a row asking for more would write past the end of value.
constexpr size_t kMaxReading = 32;

// Sends either the failure text as an error reply, or one data line followed by the closing OK.
void sendReading(const Reading& r)
{
    char value[kMaxReading + 1] = {};
    if (pmq_read_file(r.attribute, value, r.bytes) < 0) {
        send_response(r.failed, PMQ_STATUS_ERROR);
        return;
    }
    if (r.logLine != nullptr) {
        pmq_log(r.logLine, value);
    }
    // Room for the format's own text: "Temp=" and "\r\n" add 7 characters, so a 32 character value
    // needs 40 bytes with its terminator, out of 48.
    char text[kMaxReading + 16];
    snprintf(text, sizeof text, r.line, value);
    send_result(text);
    send_response(nullptr, PMQ_STATUS_OK);
}

}  // namespace

// False also when the attribute cannot be read, as that gives HWID_VARIANT_UNKNOWN. Each call
// reads and prints the attribute again.
bool pmq_first_variant(void)
{
    return get_hwid_variant() == HWID_VARIANT_614;
}

int pmq_get_batt_temperature(char*, std::atomic<int>*)
{
    sendReading(kTemperature);
    return 0;
}

int pmq_get_batt_id(char*, std::atomic<int>*)
{
    sendReading(kBatteryId);
    return 0;
}

int pmq_get_batt_voltage(char*, std::atomic<int>*)
{
    sendReading(kVoltage);
    return 0;
}

int pmq_get_batt_ping(char*, std::atomic<int>*)
{
    char value[31] = {};
    const int n = pmq_read_file(PMQ_GAUGE_CAPACITY, value, 30);
    pmq_log("gas_gauge_ping=%s\n", value);
    if (n < 0) {
        send_response("pmq_get_batt_ping failed", PMQ_STATUS_ERROR);
        return 0;
    }
    // Text without a number counts as 0 and is reported as "GasGauge=0"; a negative number takes
    // the error path.
    const int capacity = atoi(value);
    if (capacity < 0) {
        send_response("pmq_get_batt_ping: can't get info from i2c", PMQ_STATUS_ERROR);
        return 0;
    }
    char text[32];
    snprintf(text, sizeof text, "GasGauge=%d\r\n", capacity);
    send_result(text);
    send_response(nullptr, PMQ_STATUS_OK);
    return 0;
}

// The two reads are independent: after a failed capacity read, health is still read, and either
// failure makes the closing status an error. The reply carries a text for a capacity failure only.
int pmq_get_batt_capacity(char*, std::atomic<int>*)
{
    char capacity[9] = {};
    char health[9] = {};
    const char* error = nullptr;
    int status = PMQ_STATUS_OK;
    if (pmq_read_file(PMQ_GAUGE_CAPACITY, capacity, 8) < 0) {
        pmq_serial_write("pmq_get_batt_capacity failed");
        error = "pmq_get_batt_capacity failed";
        status = PMQ_STATUS_ERROR;
    }
    pmq_log("pmq_get_batt_capacity value=%s\n", capacity);
    if (pmq_read_file(PMQ_GAUGE_SOH, health, 8) < 0) {
        pmq_serial_write("pmq_get_batt_capacity health failed");
        status = PMQ_STATUS_ERROR;
    } else {
        pmq_log("pmq_get_batt_capacity: value of health =%s\n", health);
        // The fixed words take 38 characters and the two values at most 8 each, so 55 bytes with
        // the terminator.
        char text[64];
        snprintf(text, sizeof text, "Capacity of Battery=%sHealth of Battery=%s", capacity, health);
        send_result(text);
    }
    send_response(error, status);
    return 0;
}

int pmq_battery_low_test(char*, std::atomic<int>*)
{
    // Sent before the write, since nothing more can be sent while the key is suspended.
    send_result("System Go to suspend!\r\n");
    // The write returns once the key wakes up again.
    const bool suspended = pmq_write_node("/sys/power/state", "mem") >= 0;
    if (!suspended) {
        send_result("System Suspend Failed!\r\n");
    }
    // A failed suspend also passes through this pause and the "System Wakeup!" line; the closing
    // reply tells the two outcomes apart.
    sleep(1);
    send_result("System Wakeup!\r\n");
    send_response(suspended ? nullptr : "pmq_battery_low_test failed", suspended ? PMQ_STATUS_OK : PMQ_STATUS_ERROR);
    return 0;
}

int pmq_gasgauge_programming(char*, std::atomic<int>*)
{
    // Each in a shell of its own, as the update tool has always been run.
    keyroot::runCommand("cd /etc/");
    keyroot::runCommand("dfi_update_w618 -f ");
    send_response(nullptr, PMQ_STATUS_OK);
    return 0;
}

int pmq_check_dfi_version(char*, std::atomic<int>*)
{
    char version[6] = {};
    if (pmq_read_file(PMQ_GAUGE_DFI, version, 5) < 0) {
        send_response("gas gauge dfi did read error", PMQ_STATUS_ERROR);
        return 0;
    }
    // Two characters are compared, so "15" passes whatever follows it, such as a line end. With
    // "14" the version goes out as a data line first, then the error reply.
    if (strncasecmp(version, "15", 2) != 0) {
        char text[32];
        snprintf(text, sizeof text, "DFI version=%s\r\n", version);
        send_result(text);
        send_response("dfi version mismatch", PMQ_STATUS_ERROR);
        return 0;
    }
    send_response(nullptr, PMQ_STATUS_OK);
    return 0;
}
