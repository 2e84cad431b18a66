/*
 * Answers lock, door, window and sunroof questions from single bits of the closure section, where
 * a set bit in bytes 4, 5 and 7 counts as open or unlocked. Optional bits count only when the
 * vehicle type's feature flag is set. The small predicates feed rke_decode_door_flaps_locked and
 * rke_decode_windows_closed, and rke_decode_lock_status combines those two. No function keeps
 * state or checks its pointers.
 */
#include "rke_closure_decoders.h"

#include "rke_bits.h"

using rke::bit;
using rke::bits;

namespace {

// The sunroof type whose two bits only say closed or not.
constexpr uint8_t kSimpleSunroof = 4;

constexpr uint32_t kSunroofStates[4] = {1, 2, 0, RKE_NONE};

bool centralLockEngaged(const uint8_t* cl)
{
    const uint32_t s = bits(cl[3], 4, 4);
    return s == 2 || s == 4 || s == 6;
}

bool sunroofOpen(const uint8_t* cl, const uint8_t* cfg)
{
    const uint32_t s = bits(cl[6], 6, 2);
    // Value 3 counts as open only for the simple type; for the others it is undefined and does not
    // keep rke_decode_windows_closed from answering true.
    return cfg[2] == kSimpleSunroof ? s != 0 : (s == 1 || s == 2);
}

bool windowAClosed(const RkeVehicleType* vt, const uint8_t* cl)
{
    // Bit 4 counts for every model, bit 0 only with feature 3, so a K71 ignores bit 0.
    return !bit(cl[7], 4) && !(vt->feature[3] && bit(cl[7], 0));
}

bool windowBClosed(const RkeVehicleType* vt, const uint8_t* cl)
{
    return !bit(cl[7], 6) && !(vt->feature[2] && bit(cl[7], 2));
}

}  // namespace

bool rke_decode_door_locked(const RkeVehicleType* vt, const uint8_t* cl)
{
    return !bit(cl[7], 7) && !bit(cl[7], 5) && !(vt->feature[0] && bit(cl[7], 3)) &&
           !(vt->feature[1] && bit(cl[7], 1));
}

bool rke_decode_door_flaps_locked(const RkeVehicleType* vt, const uint8_t* cl, const uint8_t*)
{
    if (bit(cl[4], 5) || bit(cl[4], 6)) {
        return false;
    }
    // In the vehicle type table only K91 and K92 set one of these two features.
    if ((vt->feature[4] || vt->feature[5]) && bit(cl[4], 7)) {
        return false;
    }
    if (bit(cl[5], 6) || !centralLockEngaged(cl)) {
        return false;
    }
    return rke_decode_door_locked(vt, cl);
}

bool rke_decode_sides_swapped(const uint8_t* cfg)
{
    return bits(cfg[1], 4, 4) == 1;
}

bool rke_decode_side_window_closed(const RkeVehicleType* vt, const uint8_t* cl, const uint8_t* cfg, int side)
{
    const bool left = side == 0;
    // For the left side on a swapped vehicle this is true != true, so window B answers.
    const bool windowA = left != rke_decode_sides_swapped(cfg);
    return windowA ? windowAClosed(vt, cl) : windowBClosed(vt, cl);
}

bool rke_decode_left_window_closed(const RkeVehicleType* vt, const uint8_t* cl, const uint8_t* cfg)
{
    return rke_decode_side_window_closed(vt, cl, cfg, 0);
}

bool rke_decode_right_window_closed(const RkeVehicleType* vt, const uint8_t* cl, const uint8_t* cfg)
{
    return rke_decode_side_window_closed(vt, cl, cfg, 1);
}

uint32_t rke_decode_sunroof_state(const uint8_t* cl, const uint8_t* cfg)
{
    const uint32_t s = bits(cl[6], 6, 2);
    if (cfg[2] == kSimpleSunroof) {
        return s == 0 ? 1 : 0;
    }
    return kSunroofStates[s];
}

bool rke_decode_windows_closed(const RkeVehicleType* vt, const uint8_t* cl, const uint8_t* cfg)
{
    // The same bits as in both window helpers; swapping does not matter because both sides must be
    // closed.
    if (bit(cl[7], 6) || bit(cl[7], 4) || sunroofOpen(cl, cfg)) {
        return false;
    }
    return !(vt->feature[2] && bit(cl[7], 2)) && !(vt->feature[3] && bit(cl[7], 0));
}

uint32_t rke_decode_lock_status(const RkeVehicleType* vt, const uint8_t* cl, const uint8_t* cfg)
{
    const bool locked = rke_decode_door_flaps_locked(vt, cl, cfg);
    const bool closed = rke_decode_windows_closed(vt, cl, cfg);
    if (locked) {
        return closed ? 0 : 2;
    }
    return closed ? 1 : 3;
}

bool rke_decode_center_locked(const uint8_t* cl)
{
    return centralLockEngaged(cl);
}

bool rke_decode_trunk_closed(const uint8_t* cl)
{
    return !bit(cl[4], 6);
}

bool rke_decode_hood_closed(const uint8_t* cl)
{
    return !bit(cl[4], 5);
}
