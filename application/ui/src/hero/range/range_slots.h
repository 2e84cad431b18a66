// The info-manager reads the range pages make; the ones other areas make
// too are in page_slots.h.
#pragma once

#include "page_slots.h"

// get_range_raw: the total range in km, 12 bits; all ones when unknown.
inline uint32_t rawTotalRange()
{
    return im_slot<267>(im())();
}

// get_range_electric_raw: the electric range in km.
inline uint32_t rawElectricRange()
{
    return im_slot<266>(im())();
}

// get_range_fuel_raw: the fuel byte; 255 when the vehicle knows none.
inline uint32_t rawFuelLevel()
{
    return im_slot<268>(im())();
}

// get_range_soc_raw: the high-voltage battery's charge in half percent.
inline uint32_t rawStateOfCharge()
{
    return im_slot<270>(im())();
}
