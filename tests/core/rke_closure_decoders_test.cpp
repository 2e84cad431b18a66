/*
 * Checks how lock, flap, door, window and sunroof bits become closure states. Each table row gives
 * the raw bytes and a vehicle type, and runs through seven decoders at once, so a row also pins
 * the results its bit must leave alone. The second test covers the single-bit decoders and the two
 * nibble tests, with neighbouring bits set to show that they are ignored.
 */
#include "rke_bits.h"
#include "rke_closure_decoders.h"

#include <gtest/gtest.h>

namespace {

constexpr uint8_t kLocked = 0x20;    // CL[3]: central lock engaged
constexpr uint8_t kUnlocked = 0x10;

struct Case {
    const char* what;
    // Decides which rear bits count: the rear door bit 0x08 matters on K71 but not on K72, and the
    // rear window bit 0x04 matters on K72, while K71 ignores 0x05.
    const RkeVehicleType* vt;
    uint8_t cl[8];
    // Left empty it is all zeros, meaning sides not mirrored and the two-bit sunroof coding. A
    // high nibble of 1 in byte 1 swaps the sides, and the value 4 in byte 2 selects the simple
    // sunroof.
    uint8_t cfg[8];
    // In these rows it is 1 when flapsLocked is false plus 2 when windowsClosed is false. Unlocked
    // with the right window open is therefore 1 + 2 = 3, and locked with the hood open is 1.
    uint32_t lockStatus;
    // Needs the central lock engaged as well as doors and flaps shut, so it is false for an
    // unlocked car with everything closed.
    bool flapsLocked;
    // Follows the door bits alone: it stays true in the unlocked rows and with the hood or trunk
    // open.
    bool doorLocked;
    bool leftClosed;
    bool rightClosed;
    // 1 is closed, 2 and 0 are the two open positions, and RKE_NONE is the undefined pattern 0xC0.
    // With the simple sunroof the same 0xC0 reads as open, 0.
    uint32_t sunroof;
    // Includes the sunroof: an open one makes this false even when both sides are closed.
    bool windowsClosed;
};

// CL[3] hi: lock; CL[4] bits 5/6/7: hood/trunk/extra flap; CL[5] bit 6;
// CL[6] bits 6-7: sunroof; CL[7]: doors (7, 5, 3, 1) and windows (6, 4, 2, 0).
const Case kCases[] = {
    {"locked and closed", &vtype_K82, {0, 0, 0, kLocked, 0, 0, 0, 0}, {}, 0, true, true, true, true, 1, true},
    {"unlocked and closed", &vtype_K82, {0, 0, 0, kUnlocked, 0, 0, 0, 0}, {}, 1, false, true, true, true, 1, true},
    {"lock state 6 counts as locked", &vtype_K82, {0, 0, 0, 0x60, 0, 0, 0, 0}, {}, 0, true, true, true, true, 1, true},
    {"locked, left window open", &vtype_K82, {0, 0, 0, kLocked, 0, 0, 0, 0x10}, {}, 2, true, true, false, true, 1, false},
    {"unlocked, right window open", &vtype_K82, {0, 0, 0, kUnlocked, 0, 0, 0, 0x40}, {}, 3, false, true, true, false, 1, false},
    {"mirrored vehicle: window A is the right one", &vtype_K82, {0, 0, 0, kLocked, 0, 0, 0, 0x10},
     {0, 0x13, 0, 0, 0, 0, 0, 0}, 2, true, true, true, false, 1, false},
    {"sunroof open", &vtype_K82, {0, 0, 0, kLocked, 0, 0, 0x40, 0}, {}, 2, true, true, true, true, 2, false},
    {"sunroof in its other open position", &vtype_K82, {0, 0, 0, kLocked, 0, 0, 0x80, 0}, {}, 2, true, true, true, true, 0, false},
    {"sunroof undefined counts as closed", &vtype_K82, {0, 0, 0, kLocked, 0, 0, 0xC0, 0}, {}, 0, true, true, true, true, RKE_NONE, true},
    {"simple sunroof: any bits mean open", &vtype_K82, {0, 0, 0, kLocked, 0, 0, 0xC0, 0},
     {0, 0, 4, 0, 0, 0, 0, 0}, 2, true, true, true, true, 0, false},
    {"simple sunroof closed", &vtype_K82, {0, 0, 0, kLocked, 0, 0, 0, 0}, {0, 0, 4, 0, 0, 0, 0, 0}, 0, true, true, true, true, 1, true},
    {"hood open", &vtype_K82, {0, 0, 0, kLocked, 0x20, 0, 0, 0}, {}, 1, false, true, true, true, 1, true},
    {"trunk open", &vtype_K82, {0, 0, 0, kLocked, 0x40, 0, 0, 0}, {}, 1, false, true, true, true, 1, true},
    {"CL[5] bit 6 opens the flaps only", &vtype_K82, {0, 0, 0, kLocked, 0, 0x40, 0, 0}, {}, 1, false, true, true, true, 1, true},
    {"front door open", &vtype_K82, {0, 0, 0, kLocked, 0, 0, 0, 0x80}, {}, 1, false, false, true, true, 1, true},
    {"extra flap counts on K91", &vtype_K91, {0, 0, 0, kLocked, 0x80, 0, 0, 0}, {}, 1, false, true, true, true, 1, true},
    {"extra flap ignored on K82", &vtype_K82, {0, 0, 0, kLocked, 0x80, 0, 0, 0}, {}, 0, true, true, true, true, 1, true},
    {"rear door counts on K71", &vtype_K71, {0, 0, 0, kLocked, 0, 0, 0, 0x08}, {}, 1, false, false, true, true, 1, true},
    {"rear door ignored on K72", &vtype_K72, {0, 0, 0, kLocked, 0, 0, 0, 0x0A}, {}, 0, true, true, true, true, 1, true},
    {"rear window counts on K72", &vtype_K72, {0, 0, 0, kLocked, 0, 0, 0, 0x04}, {}, 2, true, true, true, false, 1, false},
    {"rear windows ignored on K71", &vtype_K71, {0, 0, 0, kLocked, 0, 0, 0, 0x05}, {}, 0, true, true, true, true, 1, true},
    {"rear left window on K81", &vtype_K81, {0, 0, 0, kLocked, 0, 0, 0, 0x01}, {}, 2, true, true, false, true, 1, false},
};

TEST(RkeClosureDecoders, DecodeLocksDoorsWindowsAndSunroof)
{
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.lockStatus, rke_decode_lock_status(c.vt, c.cl, c.cfg));
        EXPECT_EQ(c.flapsLocked, rke_decode_door_flaps_locked(c.vt, c.cl, c.cfg));
        EXPECT_EQ(c.doorLocked, rke_decode_door_locked(c.vt, c.cl));
        EXPECT_EQ(c.leftClosed, rke_decode_left_window_closed(c.vt, c.cl, c.cfg));
        EXPECT_EQ(c.rightClosed, rke_decode_right_window_closed(c.vt, c.cl, c.cfg));
        EXPECT_EQ(c.sunroof, rke_decode_sunroof_state(c.cl, c.cfg));
        EXPECT_EQ(c.windowsClosed, rke_decode_windows_closed(c.vt, c.cl, c.cfg));
    }
}

TEST(RkeClosureDecoders, CentralLockTrunkHoodAndMirroring)
{
    // Walks through the 16 values of the high nibble with the low nibble filled: state 2 gives the
    // byte 0x2F and must still read as locked.
    for (uint8_t state = 0; state < 16; ++state) {
        const uint8_t cl[8] = {0, 0, 0, static_cast<uint8_t>(state << 4 | 0x0F), 0, 0, 0, 0};
        EXPECT_EQ(state == 2 || state == 4 || state == 6, rke_decode_center_locked(cl)) << int(state);
    }
    const uint8_t open[8] = {0, 0, 0, 0, 0x60, 0, 0, 0};
    // 0x9F is the complement of 0x60, so every bit except those of the hood and trunk is set and
    // both must still read closed.
    const uint8_t shut[8] = {0, 0, 0, 0, 0x9F, 0, 0, 0};
    EXPECT_FALSE(rke_decode_trunk_closed(open));
    EXPECT_FALSE(rke_decode_hood_closed(open));
    EXPECT_TRUE(rke_decode_trunk_closed(shut));
    EXPECT_TRUE(rke_decode_hood_closed(shut));

    const uint8_t mirrored[8] = {0, 0x1F, 0, 0, 0, 0, 0, 0};
    const uint8_t plain[8] = {0, 0x21, 0, 0, 0, 0, 0, 0};
    EXPECT_TRUE(rke_decode_sides_swapped(mirrored));
    EXPECT_FALSE(rke_decode_sides_swapped(plain));
}

}  // namespace
