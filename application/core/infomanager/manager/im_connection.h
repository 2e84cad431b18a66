// The key's connection to the vehicle and the phase of receiving vehicle
// data after it comes into range, and the last-update time stamp.
#pragma once

#include "vehicle_update_record.h"

#include <stddef.h>
#include <stdint.h>

// Slot 144: the connection status is 1; arguments are ignored.
int isInRange(...);
// From image byte 277: bit 2 valid, bit 0 in range.
void update_connection_status();
// Raises EC_CONNECTION (1, status) on a change; 2 to 1 starts receiving.
void check_connection_status_change();
// The first in-range status after a boot request fetches the resume data.
void check_pending_request();
// Slot 173: status unknown, and the MCU is asked for it.
void reset_connection_status();
// Slot 167.
void boot_request();
void start_receiving_data();
void update_receiving_data(update_request_action_t action);
uint8_t is_receiving_data();  // slot 171

void update_rke_timestamp();
bool need_update_ts(update_request_action_t action);
int get_last_update_str(char* buffer, size_t size);  // slot 168
