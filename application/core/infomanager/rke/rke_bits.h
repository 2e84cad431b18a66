// Bit-field reading for the vehicle-data sections: bit 0 is the least
// significant bit of a byte.
#pragma once

#include <stdint.h>

namespace rke {

constexpr uint32_t bits(uint8_t b, unsigned lo, unsigned count)
{
    return (static_cast<uint32_t>(b) >> lo) & ((1u << count) - 1u);
}

constexpr bool bit(uint8_t b, unsigned i)
{
    return ((b >> i) & 1u) != 0;
}

}  // namespace rke

// The value a decoder gives when the data it looks for is absent (-1).
constexpr uint32_t RKE_NONE = 0xFFFFFFFFu;
