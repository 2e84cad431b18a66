// The MCU's debug bytes, kept as lines of hexadecimal pairs in
// "/rke_debug.log" for the service technician.
#pragma once

#include <stdint.h>

// Appends one line: every byte as "%02X ", then a line feed, in one write.
// Nothing is written when the file cannot be opened or the line cannot be
// built (n below 0, bytes missing, no memory).
void write_rke_log(const uint8_t* bytes, int n);
