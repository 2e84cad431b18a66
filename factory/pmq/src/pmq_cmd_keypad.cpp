// The keypad test: while it runs, every key press is reported to the station
// as "KEY=<code>". The MCU's hard keys arrive through the callback, which
// leaves the key for the loop below; the loop also looks at the power switch
// and the touch panel's virtual key every 200 ms.
// The test ends with "Keypad off", or when a second "Keypad on" is refused.
#include "cancel_guard.h"
#include "pmq_file.h"
#include "pmq_handlers.h"
#include "pmq_mcu_link.h"
#include "pmq_reply.h"
#include "pmq_rke_state.h"
#include "pmq_text.h"

#include <stdio.h>
#include <unistd.h>

namespace {

constexpr const char* kOnOff[] = {"on", "off", nullptr};
constexpr int kOn = 0;
constexpr int kOff = 1;
constexpr const char kPowerSwitch[] = "/sys/zol/pswitch";
constexpr const char kVirtualKey[] = "/sys/class/input/event1/device/tsVkeyFlag";
constexpr uint32_t kPowerSwitchKey = 87;
constexpr uint32_t kVirtualKeyKey = 92;
constexpr useconds_t kSettleUs = 500 * 1000;
constexpr useconds_t kLoopUs = 200 * 1000;
constexpr const char kStateError[] = "pmq_rke_keypad: state error";

// Which "Keypad on" the test belongs to, under the keypad lock: a loop that
// has not yet seen its test end must not carry on, or end, the next one.
uint32_t g_keypadRun = 0;

void sendKey(uint32_t key)
{
    char text[32];
    snprintf(text, sizeof text, "KEY=%d\r\n", static_cast<int>(key));
    send_result(text);
}

// '1' when the attribute reads so; failed, with its text printed, when it
// cannot be read.
bool attributeSet(const char* path, const char* failure)
{
    char value[9];
    if (pmq_read_file(path, value, 8) < 0) {
        fputs(failure, stdout);
        return false;
    }
    return value[0] == '1';
}

// One look: false once the test was ended from elsewhere.
bool reportKeys(uint32_t run)
{
    std::lock_guard<std::mutex> hold(pmq_keypad_mutex);
    if (pmq_keypad_state == PMQ_KEYPAD_IDLE || run != g_keypadRun) {
        return false;
    }
    if (pmq_keypad_state == PMQ_KEYPAD_KEY_WAITING) {
        sendKey(pmq_keypad_key);
        pmq_keypad_state = PMQ_KEYPAD_ARMED;
    }
    if (attributeSet(kPowerSwitch, "read pswitch failed")) {
        sendKey(kPowerSwitchKey);
    }
    if (attributeSet(kVirtualKey, "read VKEY_NODE failed")) {
        sendKey(kVirtualKeyKey);
    }
    return true;
}

// Arms the test; false when one already runs.
bool arm(uint32_t& run)
{
    std::lock_guard<std::mutex> hold(pmq_keypad_mutex);
    if (pmq_keypad_state == PMQ_KEYPAD_ARMED) {
        return false;
    }
    pmq_keypad_state = PMQ_KEYPAD_ARMED;
    run = ++g_keypadRun;
    return true;
}

// Ends the test unless a later "Keypad on" has taken over.
void endRun(uint32_t run)
{
    std::lock_guard<std::mutex> hold(pmq_keypad_mutex);
    if (run == g_keypadRun) {
        pmq_keypad_state = PMQ_KEYPAD_IDLE;
    }
}

int keypadOn(std::atomic<int>* timed_out)
{
    uint32_t run = 0;
    if (!arm(run)) {
        send_response(kStateError, PMQ_STATUS_ERROR);
        // The running test ends as well: the station starts again clean.
        pmq_keypad_reset();
        return -1;
    }
    {
        CancelGuard hold;
        pmq_register_callback();
        check_status_of_connection(false, true);
    }
    send_response(nullptr, PMQ_STATUS_OK);
    usleep(kSettleUs);
    // A virtual key touched before the test is not reported.
    pmq_write_node(kVirtualKey, "0");
    while (timed_out == nullptr || timed_out->load() == 0) {
        if (!reportKeys(run)) {
            break;
        }
        usleep(kLoopUs);
    }
    endRun(run);
    return 0;
}

int keypadOff()
{
    std::lock_guard<std::mutex> hold(pmq_keypad_mutex);
    if (pmq_keypad_state == PMQ_KEYPAD_IDLE) {
        send_response(kStateError, PMQ_STATUS_ERROR);
        return -1;
    }
    pmq_keypad_state = PMQ_KEYPAD_IDLE;
    send_response(nullptr, PMQ_STATUS_OK);
    return 0;
}

}  // namespace

int pmq_rke_keypad(char* line, std::atomic<int>* timed_out)
{
    pmq_keypad_lock_init();
    switch (pmq_find_keyword(pmq_nth_word(line, 1), kOnOff)) {
    case kOn:
        return keypadOn(timed_out);
    case kOff:
        return keypadOff();
    default:
        send_response("pmq_rke_keypad: wrong parmater", PMQ_STATUS_ERROR);
        return -1;
    }
}
