// The info-manager reads the security pages make; the ones other areas make
// too are in page_slots.h.
#pragma once

#include "page_slots.h"

// rke_get_lock_status: 0 locked and closed, 1 unlocked and closed, 2 locked
// with a window or the sunroof open, 3 unlocked and open.
inline uint32_t lockStatus()
{
    return im_slot<195>(im())();
}

// rke_is_door_locked.
inline bool doorsLocked()
{
    return im_slot<197>(im())() != 0;
}

// rke_is_trunk_locked.
inline bool bootLocked()
{
    return im_slot<204>(im())() != 0;
}

// get_cl_b4_bit7: the boot counts as closed only while it is clear.
inline uint32_t bootFlag()
{
    return im_slot<247>(im())();
}

// rke_is_window_locked: every window and the sunroof closed.
inline bool windowsClosed()
{
    return im_slot<198>(im())() != 0;
}

// rke_is_left_window_locked and rke_is_right_window_locked.
inline bool leftWindowClosed()
{
    return im_slot<199>(im())() != 0;
}

inline bool rightWindowClosed()
{
    return im_slot<200>(im())() != 0;
}

// rke_is_sunroof_locked: 1 closed, 0 open, 2 lifted, all ones without a
// sunroof.
inline uint32_t sunroofState()
{
    return im_slot<201>(im())();
}

// get_coding_b11_bit0: the vehicle is coded with an alarm system.
inline bool alarmSystemFitted()
{
    return im_slot<336>(im())() != 0;
}

// get_dwa_sensor_id: the sensor that set the last alarm off.
inline uint32_t alarmSensorId()
{
    return im_slot<339>(im())();
}

// get_year: the year the key keeps, for a date of another day.
inline uint32_t storedYear()
{
    return im_slot<151>(im())();
}

// get_coding_date_format_id: the vehicle's coded date format.
inline uint32_t codedDateFormat()
{
    return im_slot<324>(im())();
}
