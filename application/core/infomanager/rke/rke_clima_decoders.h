// The climate status nibble of the climate section (CLIMA, 11 bytes).
#pragma once

#include <stdint.h>

// CLIMA[7] bits 4-7; the undefined values 9 and above read 15.
uint32_t rke_decode_clima_status(const uint8_t* clima);
// CLIMA[7] bits 2-3 equal 2 while the status nibble is 0 or 8.
bool rke_decode_clima_status_flag(const uint8_t* clima);
