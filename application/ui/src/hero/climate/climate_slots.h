// The info-manager reads the climate pages make; the ones other areas make
// too are in page_slots.h.
#pragma once

#include "page_slots.h"


// get_cl_b2: the vehicle's power state (st_pwf).
inline uint32_t powerState()
{
    return im_slot<244>(im())();
}

// get_clima_b35_hi: the climate error code of a failed request.
inline uint32_t climateError()
{
    return im_slot<279>(im())();
}

// get_clima_timer_id: the timer (4 to 7) that the last climate update is
// about.
inline uint32_t updatedClimateTimerId()
{
    return im_slot<284>(im())();
}

// get_clima_b28_bits2_3: 1 when the vehicle climatises at departure.
inline uint32_t climatiseAtDeparture()
{
    return im_slot<287>(im())();
}

// requestRkeUpdate: asks the vehicle for the data groups of mask (when
// connected).
inline void requestVehicleData(uint32_t mask)
{
    im_slot<159>(im())(mask);
}

// get_clima_b28_bits0_1 (charging_time_selected): 1 when the vehicle charges
// for the next departure, else it charges now.
inline uint32_t chargeModeSelected()
{
    return im_slot<288>(im())();
}

// get_range_b12_hi2 (bits 6-7 of range byte 12): the hybrid starts
// climatisation at once only while it reads 1.
inline uint32_t climatiseNowAllowed()
{
    return im_slot<263>(im())();
}
