// The bound data, as the query functions read it.
#pragma once

#include "vehicle_query_source.h"

namespace vq {

const uint8_t* image();
uint8_t* cancelSettimeFlag();
int32_t connectionStatus();
const ClimaTimerStoreEntry& climaTimer(int entry);  // entry 0..3

}  // namespace vq
