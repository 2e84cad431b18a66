// The info request table: which groups of vehicle data the key asks the
// MCU for, and how often. Nothing is requested unless the key is in range.
#pragma once

#include "vehicle_update_record.h"

#include <stdint.h>

constexpr int INFO_REQUEST_ROWS = 13;

struct InfoRequestEntry {
    uint8_t enabled;     // may be requested at once by update_ui_info_request
    uint8_t wanted;      // the UI wants the group now
    uint8_t registered;  // requested periodically whether wanted or not
    int32_t countdown;   // one-second checks left before the next request
    int32_t interval;    // countdown after a request
};

// The rows as the key starts: row i stands for the update bit 1 << i. Only
// the wanted flags and the countdowns change at run time.
inline constexpr InfoRequestEntry kInfoRequestInitialRows[INFO_REQUEST_ROWS] = {
    {1, 0, 1, 0, 5},   // UR_CL
    {0, 0, 0, 0, 10},  // UR_CODING
    {1, 0, 1, 0, 5},   // UR_RANGE
    {0, 0, 0, 0, 10},  // UR_TIRE
    {0, 0, 0, 0, 10},  // UR_CLIMA
    {0, 0, 0, 0, 10},  // UR_CONFIG
    {0, 0, 0, 0, 10},  // UR_CCM
    {0, 0, 0, 0, 10},  // UR_CBS
    {0, 0, 0, 0, 10},  // UR_COORD
    {0, 0, 0, 0, 10},  // UR_VV
    {0, 0, 0, 0, 10},  // UR_SWV
    {0, 0, 0, 0, 10},  // UR_DWA
    {0, 0, 0, 0, 10},  // UR_CL_DWA
};

// The UI's wish list (bits 0x1 to 0x1000); replaces the previous one.
void update_ui_info_request(update_request_action_t mask);
// The periodic sender of the one-second check.
void request_registered_events();
void request_info_update_in_long_range(update_request_action_t mask);
void requestRkeUpdate(update_request_action_t mask);  // slot 159

// A row as it is now (for the tests and the logs).
InfoRequestEntry info_request_row(int row);
