// The touch controller's driver attributes: self test, ping, firmware
// version and forced power-off.
#include "pmq_file.h"
#include "pmq_handlers.h"
#include "pmq_reply.h"
#include "pmq_text.h"

#include <stdio.h>
#include <string.h>
#include <unistd.h>

namespace {

constexpr const char kSelfTestNode[] = "/sys/class/input/input1/tsSelfTest";
constexpr const char kPingNode[] = "/sys/class/input/input1/tsPingTest";
constexpr const char kVersionNode[] = "/sys/class/input/input1/tsGetVer";
constexpr const char kPowerOffNode[] = "/sys/class/input/input1/tsForcePowerOff";
constexpr const char kBlankNode[] = "/sys/class/graphics/fb0/blank";

constexpr size_t kSelfTestBytes = 8;
constexpr size_t kPingBytes = 26;
constexpr size_t kVersionBytes = 10;
// The version text starts at the second character of the attribute, after the status character,
// and is cut to this length.
constexpr size_t kVersionChars = 6;

constexpr const char kSelfTestFailed[] = "pmq_tp_self_test: tp self test failed-CK2";

// A null error marks the passing row; pmq_tp_self_test derives the closing status from that
// pointer alone, so a new failure row needs an error text.
struct SelfTestResult {
    char code;
    const char* text;
    const char* error;
};

// By the attribute's first character; the last row answers any other.
constexpr SelfTestResult kSelfTestResults[] = {
    {'0', "self test success", nullptr},
    {'1', "tp open test failed\n", kSelfTestFailed},
    {'2', "tp short test failed\n", kSelfTestFailed},
    {'3', "tp open&short test all failed\n", kSelfTestFailed},
    {'4', "tp selftest not in firmware\n", kSelfTestFailed},
    {'\0', "tp unknown test failed\n", kSelfTestFailed},
};

// The reference points into the constant table and stays valid after the return. The fallback is
// found by position, so the catch-all row must remain the last one.
const SelfTestResult& selfTestResult(char code)
{
    for (const SelfTestResult& r : kSelfTestResults) {
        if (r.code == code) {
            return r;
        }
    }
    return kSelfTestResults[sizeof kSelfTestResults / sizeof kSelfTestResults[0] - 1];
}

constexpr const char* const kOnOff[] = {"on", "off", nullptr};

}  // namespace

int pmq_tp_self_test(char*, std::atomic<int>*)
{
    // The panel tests itself with the display dark.
    pmq_write_node(kBlankNode, "1");
    usleep(200 * 1000);
    char result[kSelfTestBytes + 1];
    // Preset for a failed read; a successful read replaces both texts, so the code below handles
    // either outcome alike.
    const char* text = "read from tp failed\n";
    const char* error = "pmq_tp_self_test: read from tp failed-CK1";
    if (pmq_read_file(kSelfTestNode, result, kSelfTestBytes) >= 0) {
        const SelfTestResult& r = selfTestResult(result[0]);
        text = r.text;
        error = r.error;
    }
    // Reached after a failed read too, so the display does not stay dark.
    pmq_write_node(kBlankNode, "0");
    send_result(text);
    send_response(error, error != nullptr ? PMQ_STATUS_ERROR : PMQ_STATUS_OK);
    // A failed test also returns 0; the station learns of it from the closing reply.
    return 0;
}

int pmq_tp_ping_test(char*, std::atomic<int>*)
{
    char data[kPingBytes + 1];
    memset(data, 0, sizeof data);
    if (pmq_read_file(kPingNode, data, kPingBytes) < 0) {
        send_response("pmq_tp_ping_test: read from tp failed-CK1", PMQ_STATUS_ERROR);
        return 0;
    }
    if (data[0] != '0') {
        char text[sizeof data + 16];
        // The first character is the status and is skipped, unless the text is empty, where data +
        // 1 would step past the terminator. The 16 extra bytes hold the 10 characters of "Ping
        // Data=" and the line end.
        snprintf(text, sizeof text, "Ping Data=%s\r\n", data[0] != '\0' ? data + 1 : data);
        send_result(text);
        send_response("pmq_tp_ping_test: tp ping test failed-CK2", PMQ_STATUS_ERROR);
        return 0;
    }
    send_response(nullptr, PMQ_STATUS_OK);
    return 0;
}

int pmq_tp_get_ver(char*, std::atomic<int>*)
{
    char data[kVersionBytes + 1];
    memset(data, 0, sizeof data);
    const int n = pmq_read_file(kVersionNode, data, kVersionBytes);
    const char* error = nullptr;
    if (n < 0) {
        // The driver's text of the ping test, as the station knows it.
        error = "pmq_tp_ping_test: read from tp failed-CK1";
    } else if (data[0] != '0') {
        error = "pmq_tp_get_ver: tp get version failed-CK2";
    }
    // Only what the read delivered: after a failed or short read there is
    // no version to send.
    char version[kVersionChars + 1] = {};
    if (n > 1) {
        // One byte is the status, so n = 4 gives three version characters, while n = 10 would give
        // nine and is cut to six. The zeroed array supplies the terminator.
        const size_t count = static_cast<size_t>(n) - 1 < kVersionChars ? static_cast<size_t>(n) - 1 : kVersionChars;
        memcpy(version, data + 1, count);
    }
    char text[64];
    snprintf(text, sizeof text, "model=CNTouch\r\nfirmware version=%s\r\n", version);
    // Sent even when an error follows; the version is then whatever was read, possibly empty.
    send_result(text);
    send_response(error, error != nullptr ? PMQ_STATUS_ERROR : PMQ_STATUS_OK);
    return 0;
}

int pmq_set_tp_power_on_off(char* line, std::atomic<int>*)
{
    const int choice = pmq_find_keyword(pmq_nth_word(line, 2), kOnOff);
    // "on" lifts the forced power-off, "off" sets it.
    if (choice < 0 || pmq_write_node(kPowerOffNode, choice == 0 ? "0" : "1") < 0) {
        send_response("pmq_set_tp_power_on_off failed", PMQ_STATUS_ERROR);
        return 0;
    }
    send_response(nullptr, PMQ_STATUS_OK);
    return 0;
}
