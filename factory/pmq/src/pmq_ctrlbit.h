// The stations' control-bit records under "/factory/ControlBit/".
#pragma once

#include <stddef.h>

constexpr int PMQ_CTRLBIT_STATION_COUNT = 18;

// Station names by index; the record of index n is
// "/factory/ControlBit/" + name n.
extern const char* const pmq_ctrlbit_stations[PMQ_CTRLBIT_STATION_COUNT];

// Appends the station's next set counter to the token (size bytes): one
// more than the record at path holds, "01" for a station set for the first
// time (its file is created). A record that cannot be read adds nothing.
void pmq_ctrlbit_bump_counter(const char* path, char* token, size_t size);

// The report of a stored record ("Data=", "Station=", "Status=",
// "Counter=" lines) into out. -1 when the record is too short or names no
// station.
int pmq_ctrlbit_decode(const char* record, char* out, size_t size);
