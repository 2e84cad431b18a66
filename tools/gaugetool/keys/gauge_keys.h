// The gauge's unseal and full-access keys, as this product's gauges are
// configured. Each key is two control words, listed in the order they are
// sent; the gauge simulator accepts exactly these.
#pragma once

#include <stdint.h>

namespace gauge_keys {

constexpr uint16_t kUnsealKey[2] = {0x3A17, 0x5C82};
constexpr uint16_t kFullAccessKey[2] = {0xE41D, 0x90B6};

}  // namespace gauge_keys
