// "Charging SetCurrent", "WL Charging SetCurrent" and "Charging": the
// charger's current setting and charge enable.
#include "pmq_charging.h"
#include "pmq_file.h"
#include "pmq_handlers.h"
#include "pmq_power_paths.h"
#include "pmq_reply.h"
#include "pmq_text.h"

#include <stdio.h>
#include <string.h>
#include <unistd.h>

namespace {

// Sets the charging current and switches charging on or off through device nodes, choosing between
// two sets of nodes by pmq_first_variant. The two helpers do the work and report by return code;
// the three command handlers turn that code into the reply. Switching charging on the second
// variant also reads the node back and checks the 5 V plug.
constexpr const char* const kOnOff[] = {"on", "off", nullptr};

}  // namespace

int pmq_write_charge_current(const char* text)
{
    int current = 0;
    // The two skipped words are not counted, so 1 means the number was found: "Charging SetCurrent
    // 500" gives 500. Without a number nothing is written.
    if (sscanf(text, "%*s %*s %d", &current) != 1) {
        return -1;
    }
    if (current < 0) {
        current = 0;
    }
    char value[16];
    snprintf(value, sizeof value, "%d", current);
    return pmq_write_node(pmq_first_variant() ? PMQ_BATTERY_CURRENT : PMQ_CHARGER_CURRENT, value) < 0 ? -1 : 0;
}

// Returns 0 when done, -2 for a bad word, a failed write or an absent node, and -3 when the plug
// reads '0'; pmq_set_chg_on picks its error text by these values.
int pmq_charging_switch(char* text)
{
    const bool first = pmq_first_variant();
    const char* node = first ? PMQ_GAUGE_CHARGE_ENABLED : PMQ_CHARGER_CHARGE_ENABLED;
    const int choice = pmq_find_keyword(pmq_nth_word(text, 1), kOnOff);
    if (choice < 0 || pmq_write_node(node, choice == 0 ? "1" : "0") < 0) {
        return -2;
    }
    if (first) {
        return 0;
    }
    usleep(1000);
    if (pmq_file_exists(node) != 0) {
        send_result("Fatal error : Charging enabled node is not created!\r\n");
        return -2;
    }
    char enabled[17] = {};
    // The plug matters only while charging reads as on, so "off" ends here with success.
    if (pmq_read_file(node, enabled, 16) < 0 || enabled[0] != '1') {
        return 0;
    }
    if (pmq_file_exists(PMQ_CHARGER_VDD5V_PLUG) != 0) {
        send_result("Fatal error : Charger Vdd5V_plug node is not created!\r\n");
        return -2;
    }
    char plug[17] = {};
    if (pmq_read_file(PMQ_CHARGER_VDD5V_PLUG, plug, 16) >= 0 && plug[0] == '0') {
        send_result("Fatal error : Charger Vdd5V_plug is not detected!\r\n");
        return -3;
    }
    return 0;
}

int pmq_set_chg_current(char* line, std::atomic<int>*)
{
    if (pmq_write_charge_current(line) != 0) {
        send_response("pmq_set_chg_current failed", PMQ_STATUS_ERROR);
        return 0;
    }
    send_response(nullptr, PMQ_STATUS_OK);
    return 0;
}

int pmq_set_wireless_chg_current(char* line, std::atomic<int>*)
{
    // The value is the fourth word: the text from "Charging" on is passed.
    const char* blank = strchr(line, ' ');
    // Dropping the first word puts the number third, where the helper looks for it: "WL Charging
    // SetCurrent 500" is passed on as "Charging SetCurrent 500".
    if (blank == nullptr || pmq_write_charge_current(blank + 1) != 0) {
        send_response("pmq_set_wireless_chg_current failed", PMQ_STATUS_ERROR);
        return 0;
    }
    send_response(nullptr, PMQ_STATUS_OK);
    return 0;
}

int pmq_set_chg_on(char* line, std::atomic<int>*)
{
    const int rc = pmq_charging_switch(line);
    if (rc == -2) {
        send_response("pmq_set_chg_on failed", PMQ_STATUS_ERROR);
    } else if (rc == -3) {
        send_response("pmq_set_chg_on : check vdd5v_plug_detect_pin failed.", PMQ_STATUS_ERROR);
    } else {
        send_response(nullptr, PMQ_STATUS_OK);
    }
    return 0;
}
