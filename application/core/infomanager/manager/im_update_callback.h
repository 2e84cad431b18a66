// The vehicle-data update callback: every data message the MCU relays ends
// here, on the MCU link's decode thread.
#pragma once

#include "vehicle_update_record.h"

#include <stdint.h>

// Registered with set_rke_callback; 0.
int rke_callback(update_request_action_t action, up_all_t_tag record);
// The follow-ups of one update: pop-ups, clock, connection, time stamps.
void local_rke_handle(update_request_action_t action);
// True for a hard-key message that repeats the last one remembered.
bool is_duplicate_hardkey(update_request_action_t action);
// True when the system clock's year (UTC) is year; else sets it to year.
bool IM_yearcmp(uint32_t year);
// True when the vehicle's date and time are more than 50 s from the clock.
bool IMcmpSystemTime(uint32_t year, const uint8_t* image);

// The one writer of the image and the climate-timer store: copies the
// update's section into the image and applies the section's own changes.
void im_store_vehicle_section(update_request_action_t action, const up_all_t_tag& record);
