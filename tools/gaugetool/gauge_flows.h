// The tool's flows, one per option letter.
#pragma once

#include "gauge.h"

struct GaugeFlow {
    char option;
    const char* banner;
    void (*run)(Gauge& g);  // nullptr: nothing after the version dump
};

// The flow of an option letter, or nullptr when the letter names none.
const GaugeFlow* gauge_find_flow(char option);
const GaugeFlow& gauge_default_flow();

// The DFI flow's steps once impedance tracking was found off: reset the gauge
// and enable tracking again, unsealing first where needed. The firmware
// update ends with them too.
void gauge_restore_it_enable(Gauge& g);
