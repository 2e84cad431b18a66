// The info manager's vehicle-data image as bytes.
#pragma once

#include "info_manager.h"

#include <stdint.h>

inline uint8_t vehicleImageByte(int offset)
{
    return reinterpret_cast<const uint8_t*>(&getInfoManager()->image)[offset];
}
