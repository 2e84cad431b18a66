// The vehicle's transport-mode flag, as the last closures message said.
#pragma once

#include <stdint.h>

namespace spi {
namespace qas {

void setTransportModeActive(uint8_t active);

}  // namespace qas
}  // namespace spi
