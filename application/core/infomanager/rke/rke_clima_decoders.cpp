/*
 * Reads the status nibble and a two-bit field from the same climate byte, keeping no state.
 */
#include "rke_clima_decoders.h"

#include "rke_bits.h"

using rke::bits;

namespace {

constexpr uint32_t kFirstUndefinedStatus = 9;
constexpr uint32_t kUndefinedStatus = 15;

}  // namespace

uint32_t rke_decode_clima_status(const uint8_t* clima)
{
    const uint32_t s = bits(clima[7], 4, 4);
    // A nibble of 8 passes unchanged, while 11 comes back as 15.
    return s >= kFirstUndefinedStatus ? kUndefinedStatus : s;
}

bool rke_decode_clima_status_flag(const uint8_t* clima)
{
    const uint32_t s = bits(clima[7], 4, 4);
    return bits(clima[7], 2, 2) == 2 && (s == 0 || s == 8);
}
