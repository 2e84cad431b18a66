/*
 * Extracts range, fuel and charge numbers from raw bytes without keeping state.
 */
#include "rke_range_decoders.h"

#include "rke_bits.h"

using rke::bits;

namespace {

constexpr uint8_t kNoFuelReading = 255;
constexpr uint8_t kFullCharge = 200;

}  // namespace

uint32_t rke_decode_range(const uint8_t* range)
{
    // A low nibble of 1 followed by 0x2C gives 256 + 44 = 300.
    return bits(range[2], 0, 4) * 256u + range[3];
}

uint32_t rke_decode_range_electric(const uint8_t* range)
{
    return range[1] * 16u + bits(range[2], 4, 4);
}

uint32_t rke_decode_fuel_level(const uint8_t* range)
{
    return range[4] < kNoFuelReading ? range[4] : 0;
}

uint32_t rke_decode_range_word(const uint8_t* range)
{
    return range[5] * 256u + range[6];
}

double rke_decode_soc_hvs(const uint8_t* range)
{
    // A raw 150 gives 75.0, and 201 already reads 0.
    return range[7] <= kFullCharge ? range[7] * 0.5 : 0.0;
}
