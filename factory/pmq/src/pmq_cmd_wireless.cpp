// "WL Charging" and "Battery GetCurrent": the wireless charger's test on
// the surface-mount line (board level: one status query) and on the
// assembly line (system level: the station is answered, the operator takes
// the USB cable out and lays the key on the charger, the key watches the
// charger for nine polls in a row and shows the result on its screen, and
// the station hears the result once the cable is back and the handshake is
// done). While the command runs, the server reads no commands.
#include "pmq_charging.h"
#include "pmq_fb.h"
#include "pmq_file.h"
#include "pmq_handlers.h"
#include "pmq_log.h"
#include "pmq_power_paths.h"
#include "pmq_reply.h"
#include "pmq_server_state.h"
#include "pmq_text.h"
#include "pmq_wl_state.h"

#include <stdio.h>
#include <string.h>
#include <string>
#include <unistd.h>

namespace {

constexpr const char* const kWlWords[] = {"on", "off", "BL", "SL", "GetStatus", nullptr};
enum { WL_ON, WL_OFF, WL_BOARD, WL_SYSTEM, WL_STATUS };

constexpr const char* const kStatusWords[] = {"Charging", "Discharging", "Full", nullptr};
enum { STATUS_CHARGING, STATUS_DISCHARGING, STATUS_FULL };

constexpr int kMaxPolls = 30;
constexpr int kPollsInARow = 9;

// Clears the busy flag when the command ends, whichever way.
struct BusyRelease {
    ~BusyRelease() { wl_charging_busy = 0; }
};

// The closing reply of a command that is done: the flag is cleared first. A
// station sends its next command as soon as it has the reply, and the read
// loop, already waiting in its read, takes it at once; a command still
// marked busy then would drop that next "WL Charging" without any answer.
void respondDone(const char* error, int status)
{
    wl_charging_busy = 0;
    send_response(error, status);
}

bool readsOne(const char* path)
{
    char text[9] = {};
    return pmq_read_file(path, text, 8) > 0 && text[0] == '1';
}

// On the debug UART there is no cable to take out: the line stays open.
void waitConnected(uint8_t wanted)
{
    if (g_pmq_state.uart_mode.load() != 0) {
        return;
    }
    while (g_pmq_state.connected.load() != wanted) {
        sleep(1);
    }
}

}  // namespace

int pmq_wl_status_smt(void)
{
    const bool first = pmq_first_variant();
    if (!first) {
        if (pmq_file_exists(PMQ_WIRELESS_ONLINE) != 0) {
            send_result("Fatal error : WLC online node is not created!\r\n");
            return -1;
        }
        if (!readsOne(PMQ_WIRELESS_ONLINE)) {
            send_result("WLC is not online!\r\n");
            return -2;
        }
    }
    const char* node = first ? PMQ_GAUGE_CHARGE_ENABLED : PMQ_GAUGE_STATUS;
    if (pmq_file_exists(node) != 0) {
        send_result("Fatal error : WLC charging enabled node is not created!\r\n");
        return -1;
    }
    char status[17] = {};
    pmq_read_file(node, status, 16);
    switch (pmq_find_keyword(status, kStatusWords)) {
    case STATUS_CHARGING:
        send_result("Status=Charging\r\n");
        return 0;
    case STATUS_DISCHARGING:
        send_result("Status=No Charging\r\n");
        return 0;
    case STATUS_FULL:
        send_result("Status=Full\r\n");
        return -2;
    default:
        return -2;
    }
}

int _get_MT_wireless_chg_status(void)
{
    if (pmq_fb_init() != 0) {
        wl_charging_busy = 0;
        send_response("init_framebuffer failed", PMQ_STATUS_ERROR);
        return -2;
    }
    const bool first = pmq_first_variant();
    const char* statusNode = first ? PMQ_GAUGE_CHARGE_ENABLED : PMQ_GAUGE_STATUS;
    const char* currentNode = first ? PMQ_BATTERY_CURRENT : PMQ_GAUGE_CURRENT;

    waitConnected(0);
    usleep(200 * 1000);

    bool usbBack = false;
    bool discharging = false;
    bool offline = false;
    int inARow = 0;
    int polls = 0;
    for (; polls < kMaxPolls; ++polls) {
        sleep(1);
        usbBack = readsOne(PMQ_USB_ONLINE);
        offline = !readsOne(PMQ_WIRELESS_ONLINE);
        char status[17] = {};
        pmq_read_file(statusNode, status, 16);
        if (usbBack) {
            ++polls;
            break;
        }
        if (offline) {
            inARow = 0;
            continue;
        }
        char current[17] = {};
        pmq_read_file(currentNode, current, 16);
        pmq_wl_record_test(current);
        if (++inARow < kPollsInARow) {
            continue;
        }
        discharging = pmq_find_keyword(status, kStatusWords) == STATUS_DISCHARGING;
        if (discharging) {
            ++polls;
            break;
        }
        pmq_read_file(currentNode, current, 16);
        pmq_wl_record_result(current, status);
        pmq_wl_error_code = 0;
        pmq_fill_screen('g');
        waitConnected(1);
        usleep(100 * 1000);
        pmq_log("_get_MT_wireless_chg_status(PASS) - reconnect USB cable!\n");
        pmq_fill_screen('l');
        pmq_fb_release();
        wl_charging_busy = 0;
        return 0;
    }
    usleep(100 * 1000);
    pmq_fill_screen('r');
    uint8_t error = 0;
    error |= usbBack ? PMQ_WL_ERROR_USB_BACK : 0;
    error |= discharging ? PMQ_WL_ERROR_DISCHARGING : 0;
    error |= offline ? PMQ_WL_ERROR_OFFLINE : 0;
    error |= polls > kPollsInARow ? PMQ_WL_ERROR_TOO_MANY_POLLS : 0;
    pmq_wl_error_code = error;
    waitConnected(1);
    usleep(100 * 1000);
    pmq_log("_get_MT_wireless_chg_status(timeout) - reconnect USB cable!\n");
    send_result("WLC Error\r\n");
    pmq_fill_screen('l');
    pmq_fb_release();
    wl_charging_busy = 0;
    return -3;
}

int pmq_set_wireless_chg_on(char* line, std::atomic<int>*)
{
    uint8_t idle = 0;
    if (!wl_charging_busy.compare_exchange_strong(idle, 1)) {
        // One runs already: this one answers nothing.
        return 0;
    }
    BusyRelease release;
    char* rest = strchr(line, ' ');
    // The word is found in a copy: the switch takes the line itself.
    std::string words(line);
    const int choice = pmq_find_keyword(pmq_nth_word(&words[0], 2), kWlWords);
    switch (choice) {
    case WL_ON:
    case WL_OFF: {
        // "WL" dropped: the switch word is the second word of the rest.
        const int rc = rest != nullptr ? pmq_charging_switch(rest + 1) : -2;
        send_result("WLC on\r\n");
        respondDone(rc == -2 ? "pmq_set_wireless_chg_on failed" : nullptr,
                    rc == -2 ? PMQ_STATUS_ERROR : PMQ_STATUS_OK);
        return 0;
    }
    case WL_BOARD:
        pmq_wl_mode = PMQ_WL_MODE_BOARD;
        send_result("WLC in SMT\r\n");
        respondDone(nullptr, PMQ_STATUS_OK);
        return 0;
    case WL_SYSTEM:
        pmq_wl_mode = PMQ_WL_MODE_SYSTEM;
        send_result("WLC in Assembly Line\r\n");
        respondDone(nullptr, PMQ_STATUS_OK);
        return 0;
    case WL_STATUS:
        break;
    default:
        send_result("WL Charging no such parameters\r\n");
        respondDone(nullptr, PMQ_STATUS_ERROR);
        return 0;
    }

    int result;
    const uint32_t mode = pmq_wl_mode.load();
    if (mode == PMQ_WL_MODE_BOARD) {
        result = pmq_wl_status_smt();
        send_result("WLC GetStatus SMT Done\r\n");
        wl_charging_busy = 0;
    } else if (mode == PMQ_WL_MODE_SYSTEM) {
        send_result("Status=ReadyToCharging\r\n");
        send_response(nullptr, PMQ_STATUS_OK);
        result = _get_MT_wireless_chg_status();
        send_result("WLC GetStatus Assembly Line Done\r\n");
    } else {
        result = -2;
        send_result("WLC GetStatus SMT/Assembly Line Error\r\n");
        wl_charging_busy = 0;
    }

    const char* error = nullptr;
    int status = PMQ_STATUS_OK;
    if (result == -2) {
        error = "WLC Get Status error";
        status = PMQ_STATUS_ERROR;
    } else if (result == -1) {
        error = "WLC Get Status Node check error";
        status = PMQ_STATUS_ERROR;
    } else if (result == -3) {
        error = "WLC Get Status Timeout";
        status = PMQ_STATUS_TIMEOUT;
    }
    if (error != nullptr) {
        pmq_wl_mode = PMQ_WL_MODE_NONE;
    }
    char code[32];
    snprintf(code, sizeof code, "WLC ERROR CODE=0x%x\r\n", static_cast<unsigned>(pmq_wl_error_code.exchange(0)));
    send_result(code);
    send_response(error, status);
    return 0;
}

int pmq_get_batt_current(char*, std::atomic<int>*)
{
    const uint32_t mode = pmq_wl_mode.load();
    const char* error = nullptr;
    if (mode == PMQ_WL_MODE_SYSTEM) {
        std::string status;
        std::string tests;
        std::string current;
        pmq_wl_record_read(status, tests, current);
        pmq_log("FATP MT : pmq_get_batt_current : Wireless Charging Current = %s!\n", current.c_str());
        const std::string report = "WLC_BAT_current-System Level\r\n" + status + tests + current;
        send_result(report.c_str());
        wl_charging_busy = 0;
    } else {
        char value[9] = {};
        const bool read = pmq_read_file(PMQ_GAUGE_CURRENT, value, 8) >= 0;
        pmq_log(mode == PMQ_WL_MODE_BOARD ? "SMT BB1 : pmq_get_batt_current value=%s\n"
                                          : "pmq_get_batt_current value=%s\n",
                value);
        if (!read) {
            error = mode == PMQ_WL_MODE_BOARD ? "WLC Board Level : pmq_get_batt_current failed"
                                              : "pmq_get_batt_current failed";
        } else {
            char text[48];
            snprintf(text, sizeof text, "%sCurrent=%s\r\n",
                     mode == PMQ_WL_MODE_BOARD ? "WLC_BAT_current-Board Level\r\n" : "", value);
            send_result(text);
        }
    }
    pmq_wl_record_clear();
    pmq_wl_mode = PMQ_WL_MODE_NONE;
    send_response(error, error != nullptr ? PMQ_STATUS_ERROR : PMQ_STATUS_OK);
    return 0;
}
