// Reflashing the gauge from its firmware stream through the update mode.
#pragma once

#include "gauge.h"

constexpr const char* kFirmwareStream = "/etc/20-Tollard-48qnPlus+-20160128-1120_520_0329_GOLDEN.dffs";

void gauge_update_start(Gauge& g);
void gauge_update_finish(Gauge& g);

// The whole update. Returns 0 when the stream was played to its end, 1 when
// it could not be opened or was stopped (the gauge is still taken out of
// update mode and brought back to its service state).
int gauge_update_firmware(Gauge& g);
