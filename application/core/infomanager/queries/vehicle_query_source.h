// What the vehicle-data queries read: the info manager's image of the
// vehicle data and the parts of its local state the queries answer from.
// The info manager binds its record once; until then every query reads a
// vehicle that has sent nothing (all zero bytes, no connection state).
#pragma once

#include "vehicle_update_record.h"

#include <stdint.h>

// One climate or departure timer as the info manager keeps it (timer ids 4
// to 7 in entries 0 to 3).
struct ClimaTimerStoreEntry {
    uint8_t mask;     // weekdays, bit 0 Monday .. bit 6 Sunday
    uint32_t minute;
    uint32_t hour;
    uint8_t active;   // 0 or 1
};

constexpr int CLIMA_TIMER_STORE_ENTRIES = 4;

struct VehicleQuerySource {
    const up_all_t_tag* image;                // the last vehicle data received
    uint8_t* cancel_settime;                  // the cancel-settime flag
    const int32_t* connection_status;         // 1 in range, 2 out of range, -1 unknown
    const ClimaTimerStoreEntry* clima_store;  // CLIMA_TIMER_STORE_ENTRIES entries
};

// Binds the queries to the info manager's record; a null member keeps
// reading the empty state for that part.
void vehicle_queries_bind(const VehicleQuerySource& source);
