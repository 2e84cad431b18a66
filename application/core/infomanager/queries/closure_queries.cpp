// Locks, doors, windows and sunroof of the current vehicle.
#include "vehicle_queries.h"

#include "rke_assistor.h"
#include "vehicle_image_layout.h"
#include "vehicle_query_state.h"

namespace {

// Start of the locking section in the bound image. The queries call this afresh instead of keeping
// the pointer, so a later bind takes effect on the next call.
const uint8_t* cl()
{
    return vq::image() + vq::kClOffset;
}

const uint8_t* cfg()
{
    return vq::image() + vq::kConfigOffset;
}

}  // namespace

uint32_t rke_get_lock_status()
{
    return g_rke_assistor.rke_decode_lock_status(get_current_vehicle_type(), cl(), cfg());
}

// The decoder answers with a bool, which widens to 0 or 1 here, so this query cannot give
// RKE_NONE.
uint32_t rke_is_door_flaps_locked()
{
    return g_rke_assistor.rke_decode_door_flaps_locked(get_current_vehicle_type(), cl(), cfg());
}

uint32_t rke_is_door_locked()
{
    return g_rke_assistor.rke_decode_door_locked(get_current_vehicle_type(), cl());
}

uint32_t rke_is_window_locked()
{
    return g_rke_assistor.rke_decode_windows_closed(get_current_vehicle_type(), cl(), cfg());
}

uint32_t rke_is_left_window_locked()
{
    return g_rke_assistor.rke_decode_left_window_closed(get_current_vehicle_type(), cl(), cfg());
}

uint32_t rke_is_right_window_locked()
{
    return g_rke_assistor.rke_decode_right_window_closed(get_current_vehicle_type(), cl(), cfg());
}

uint32_t rke_is_sunroof_locked()
{
    return g_rke_assistor.rke_decode_sunroof_state(cl(), cfg());
}

// Forwards to the door-and-flaps query, so both slots give the same answer and a change there
// alters this one too.
uint32_t rke_is_vehicle_locked()
{
    return rke_is_door_flaps_locked();
}

uint32_t rke_is_center_locked()
{
    return g_rke_assistor.rke_decode_center_locked(cl());
}

uint32_t rke_is_trunk_locked()
{
    return g_rke_assistor.rke_decode_trunk_closed(cl());
}

uint32_t rke_is_hood_locked()
{
    return g_rke_assistor.rke_decode_hood_closed(cl());
}
