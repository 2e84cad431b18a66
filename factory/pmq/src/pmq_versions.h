// The parts of the fuel gauge's product code ("W614-A1", "W614-3G-A1").
#pragma once

#include <stddef.h>

struct pmq_sku_parts {
    size_t modelLength;   // the model is the code's first modelLength characters
    size_t hardwareIdAt;  // the hardware id runs from here to the code's end
};

// Splits at the first '-' that is not followed by '3' or 'P', searched up to
// the first LF; without one the whole first line is the model and the id is
// empty.
pmq_sku_parts pmq_sku_split(const char* sku);
