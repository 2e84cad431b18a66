// CRC-8 protecting every frame on the MCU link: polynomial 0x1D, initial
// value 0xFF, most significant bit first, no reflection, no final XOR.
#pragma once

#include <stddef.h>
#include <stdint.h>

// CRC-8 of len bytes; at most 255 bytes are covered per call.
uint8_t rke_crc8(const uint8_t* data, uint8_t len);

namespace spi {
namespace detail {
// Same CRC over any length, for frames whose header and payload exceed what
// one rke_crc8 call covers.
uint8_t crc8(const uint8_t* data, size_t len);
}  // namespace detail
}  // namespace spi
