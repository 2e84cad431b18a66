// Fixed numbers of the key's side of the MCU link.
#pragma once

namespace constants {

// The GPIO line by which the key asks the MCU (the SPI master) for a transfer.
constexpr unsigned WAKE_UP_GPIO = 4;
constexpr unsigned HIGH = 1;

}  // namespace constants
