// Range, fuel and high-voltage charge from the range section (RANGE, 8 bytes).
#pragma once

#include <stdint.h>

// 12-bit range in km: RANGE[2] bits 0-3, then RANGE[3].
uint32_t rke_decode_range(const uint8_t* range);
// 12-bit electric range in km: RANGE[1], then RANGE[2] bits 4-7.
uint32_t rke_decode_range_electric(const uint8_t* range);
// RANGE[4]; 255 is the vehicle's "no reading" and reads 0.
uint32_t rke_decode_fuel_level(const uint8_t* range);
uint32_t rke_decode_range_word(const uint8_t* range);
// State of charge in % (half-percent steps); readings above 100 % read 0.
double rke_decode_soc_hvs(const uint8_t* range);
