// The info-manager reads the vehicle information pages make; the ones other
// areas make too are in page_slots.h.
#pragma once

#include "page_slots.h"

// The vehicle's service entries are numbered 1 to 13; byte 0 of an entry
// is its status, byte 1 the id of the item it reports.
constexpr int kServiceEntryFirst = 1;
constexpr int kServiceEntryLast = 13;

// get_cbs_cbs_detail_xx_byte_yy, byte 1.
inline uint32_t serviceEntryId(int entry)
{
    return im_slot<363>(im())(entry, 1);
}

// get_cbs_cbs_detail_xx_byte_yy, byte 0.
inline uint32_t serviceEntryStatus(int entry)
{
    return im_slot<363>(im())(entry, 0);
}

// is_cbs_subhero_alive: the vehicle still reports the item.
inline uint8_t serviceItemAlive(int id)
{
    return im_slot<177>(im())(id);
}

// rke_get_cbs_status: the vehicle's own status of the item, 0 to 3.
inline uint32_t serviceItemStatus(int id)
{
    return im_slot<223>(im())(id);
}

// rke_get_cbs_total_status: the vehicle check's status under both its ids.
inline uint32_t vehicleCheckStatus()
{
    return im_slot<224>(im())();
}

// rke_get_cbs_due_year and rke_get_cbs_due_month; 0 without a date.
inline uint32_t serviceDueYear(int id)
{
    return im_slot<218>(im())(id);
}

inline uint32_t serviceDueMonth(int id)
{
    return im_slot<219>(im())(id);
}

// rke_get_cbs_unit_scale: what one step of the item's distance counts.
inline uint32_t serviceDistanceScale(int id)
{
    return im_slot<217>(im())(id);
}

// rke_get_cbs_distance: the distance's magnitude in the display unit.
inline float serviceDistance(int id)
{
    return im_slot<214>(im())(id);
}

// rke_is_cbs_distance_negative: the item is overdue by the distance.
inline bool serviceDistanceNegative(int id)
{
    return im_slot<215>(im())(id) != 0;
}

// The parked vehicle's lights: get_cl_light_bit0 the right parking light,
// get_cl_light_bit1 the left one, get_cl_light_bit2 the side lights; 1 on.
inline uint32_t rightParkingLight()
{
    return im_slot<240>(im())();
}

inline uint32_t leftParkingLight()
{
    return im_slot<241>(im())();
}

inline uint32_t sideLights()
{
    return im_slot<239>(im())();
}
