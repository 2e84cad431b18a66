// The periodic checks of the key: the battery check every 3000 ms, the
// one-second clock, connection and request check, and the 10 s
// remote-parking time-out; each runs on its UI timer's worker thread.
#pragma once

#include <stdint.h>

int battery_check(void* arg);
int others_check(void* arg);
void start_checker_timer();
// 0. Restarts the period when the timer runs.
int start_RCP_timeout_timer();
// 0, or -1 when the timer was not running.
int stop_RCP_timeout_timer();
int RCP_timeout_check(void* arg);
// Slot 160: 8 (EC_BATT) makes the next battery check send EC_BATT.
void request_update(uint32_t mask);
void boot_action();
void boot_action_request();
void check_interval_con_sta();

// For the vehicle-data callback: vehicle data arrived, so the connection
// need not be polled for another five checks.
void im_reset_connection_poll();
// For the vehicle-data callback: a parking status message keeps the
// parking time-out away.
void im_refresh_rcp_timeout();
