// The info-manager reads that pages of several areas make, each named for
// what a page wants to know. An area's own reads sit in its own header
// (climate/climate_slots.h and its neighbours), which includes this one;
// a page calls these and never a slot by its number.
#pragma once

#include "info_manager_slots.h"

#include <stdint.h>

inline InfoManager* im()
{
    return getInfoManager();
}

// The key is connected to a vehicle in range.
inline bool connected()
{
    return im_slot<144>(im())() == 1;
}

// The link's connection state (0 out of range; above 1 connected).
inline int connectionStatus()
{
    return im_slot<170>(im())();
}

// The key's own clock setting: the status bar and the lock screen.
inline bool keyClockTwelveHour()
{
    return im_slot<141>(im())();
}

// The vehicle's coded clock (get_coding_time_format_id 1): the timers'
// times and the alarm times.
inline bool twelveHour()
{
    return im_slot<326>(im())() == 1;
}

// The vehicle's coded distance unit.
inline int distanceUnit()
{
    return im_slot<143>(im())();
}

// The key's battery, in percent of its full charge and of its health.
inline int keyBatteryCapacity()
{
    return im_slot<145>(im())();
}

inline int keyBatteryHealth()
{
    return im_slot<146>(im())();
}

// get_config_motor_type: 9 is a plug-in hybrid.
inline uint32_t motorType()
{
    return im_slot<307>(im())();
}

// get_config_vehicle_type: the vehicle-type code that picks the pictures.
inline uint32_t vehicleType()
{
    return im_slot<309>(im())();
}

// get_range_b12_lo: the charging state (stLaden).
inline uint32_t chargingState()
{
    return im_slot<265>(im())();
}

// get_range_charging_mode: the raw charging mode.
inline uint32_t rawChargingMode()
{
    return im_slot<264>(im())();
}

// get_range_word: the charge's end time or the range, by page.
inline uint32_t rangeWord()
{
    return im_slot<269>(im())();
}

// rke_get_clima_status.
inline uint32_t climateStatus()
{
    return im_slot<212>(im())();
}

// The precondition overlay is shown (1) or not (0).
inline void setPreconditionShown(uint8_t shown)
{
    im_slot<192>(im())(shown);
}

inline int registerListener(void* owner, uint32_t types, uint32_t actions, event_notify_callback_t listener)
{
    return im_slot<161>(im())(owner, types, actions, listener);
}

inline int unregisterListener(void* owner, uint32_t types, uint32_t actions, event_notify_callback_t listener)
{
    return im_slot<162>(im())(owner, types, actions, listener);
}
