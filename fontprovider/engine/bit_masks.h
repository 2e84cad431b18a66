// Masks for 1-bit rows, the most significant bit being the leftmost pixel.
#pragma once

#include <stdint.h>

namespace zef {

// Pixels 0..n of a byte (the leftmost n + 1).
constexpr uint8_t kHighMask[8] = {128, 192, 224, 240, 248, 252, 254, 255};
// Pixels n..7 of a byte.
constexpr uint8_t kLowMask[8] = {255, 127, 63, 31, 15, 7, 3, 1};
constexpr uint8_t kBit[8] = {128, 64, 32, 16, 8, 4, 2, 1};

}  // namespace zef
