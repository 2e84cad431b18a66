// The info-manager reads of the bars and the system overlays in hero/; the
// reads that pages of other areas make too are in page_slots.h.
#pragma once

#include "page_slots.h"

#include <stddef.h>
#include <stdint.h>

// get_current_time_str: the key's time as its clock shows it, "%I:%M" or
// "%H:%M".
inline void readCurrentTime(char* out, size_t size)
{
    im_slot<138>(im())(out, size);
}

// getBattCharging: the key battery's charging code (0xFFFD while it charges).
inline int keyBatteryChargingCode()
{
    return im_slot<147>(im())();
}

// isUsbCharging: the key is on USB or mains power.
inline bool onExternalPower()
{
    return im_slot<149>(im())();
}

// request_update: a battery event with these bits at the next battery check.
inline void requestBatteryEvent(uint32_t mask)
{
    im_slot<160>(im())(mask);
}

// get_last_update_str: when the vehicle data came last, as text.
inline void readLastUpdate(char* out, size_t size)
{
    im_slot<168>(im())(out, size);
}

// is_receiving_data: vehicle data are coming in.
inline bool receivingData()
{
    return im_slot<171>(im())() != 0;
}

// is_us_region: a key of the US region.
inline bool usRegion()
{
    return im_slot<180>(im())();
}

// get_temperature_sixty_show_state and get_temperature_fifty_show_state: the
// battery check shows the temperature warning for the higher or the lower
// level.
inline bool temperatureHigherLevelShown()
{
    return im_slot<185>(im())() != 0;
}

inline bool temperatureLowerLevelShown()
{
    return im_slot<187>(im())() != 0;
}

// set_batterylow_show_state: the key-battery-low warning is shown (1) or not
// (0).
inline void setBatteryLowShown(uint8_t shown)
{
    im_slot<190>(im())(shown);
}

// get_coding_rcp_bit: the vehicle is coded with remote parking (the raw bit).
inline int rcpCoded()
{
    return static_cast<int>(im_slot<334>(im())());
}
