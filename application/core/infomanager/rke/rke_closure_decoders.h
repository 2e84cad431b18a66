// Locks, doors, flaps, windows and sunroof from the central-locking section
// (CL, 8 bytes) and the configuration section (CFG, 8 bytes). The vehicle
// type decides which optional closure bits a model has.
#pragma once

#include "rke_vehicle_type.h"

#include <stdint.h>

// 0 locked and closed, 1 unlocked and closed, 2 locked with a window or the
// sunroof open, 3 unlocked and open.
uint32_t rke_decode_lock_status(const RkeVehicleType* vt, const uint8_t* cl, const uint8_t* cfg);
bool rke_decode_door_flaps_locked(const RkeVehicleType* vt, const uint8_t* cl, const uint8_t* cfg);
bool rke_decode_door_locked(const RkeVehicleType* vt, const uint8_t* cl);
// side 0 is the left, 1 the right window, as the driver sees them.
bool rke_decode_side_window_closed(const RkeVehicleType* vt, const uint8_t* cl, const uint8_t* cfg, int side);
bool rke_decode_left_window_closed(const RkeVehicleType* vt, const uint8_t* cl, const uint8_t* cfg);
bool rke_decode_right_window_closed(const RkeVehicleType* vt, const uint8_t* cl, const uint8_t* cfg);
// 1 closed; 0 and 2 are the two open positions; RKE_NONE when undefined.
uint32_t rke_decode_sunroof_state(const uint8_t* cl, const uint8_t* cfg);
bool rke_decode_windows_closed(const RkeVehicleType* vt, const uint8_t* cl, const uint8_t* cfg);
bool rke_decode_center_locked(const uint8_t* cl);
bool rke_decode_trunk_closed(const uint8_t* cl);
bool rke_decode_hood_closed(const uint8_t* cl);
// The vehicle reports its windows mirrored (right-hand drive).
bool rke_decode_sides_swapped(const uint8_t* cfg);
