/*
 * Delivers raw MCU payloads through the VehicleData rig and checks what the info manager's queries
 * make of them. Frames go through the link's decoder into the rig's image, while timers,
 * connection state and the settime flag are read from the rig's own members. The raw getters are
 * compared slot by slot with hand-worked values; the other tests cover queries that combine
 * sections, such as a distance that depends on the unit in the coding section. A frame replaces
 * its section, so later frames in a test build on whatever the earlier ones left in the other
 * sections.
 */
#include "rke_bits.h"
#include "vehicle_query_source.h"
#include "vehicle_queries.h"
#include "vehicle_raw_getters.h"

#include "vehicle_data_rig.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The message ids of the MCU's vehicle-data frames.
constexpr uint16_t kClMsg = 0x06, kCodingMsg = 0x95, kRangeMsg = 0x11, kTireMsg = 0x15, kClimaMsg = 0x20,
                   kConfigMsg = 0x25, kCcmMsg = 0x30, kCbsMsg = 0x35, kCoordMsg = 0x40, kVvMsg = 0x45,
                   kRcpMsg = 0xFA, kDwaMsg = 0xBA, kIdCaMsg = 0xCA;

// One payload per vehicle-data message, chosen so that every field reads a
// value of its own.
void fillAllSections(VehicleData& d)
{
    // Byte 0 shows the packing: 0xB5 is 10110 101, so the top five bits give hour 22 at slot 238
    // and the low three feed slots 239 to 241. The last byte, 0xA6, spreads over slots 255 to 262
    // from bit 7 down.
    d.frame(kClMsg, {0xB5, 0x9C, 0x42, 0x2B, 0xB9, 0x6D, 0xBB, 0xA6});
    // 0x9C splits into the pairs 10 01 11 00, read as 2, 1, 3 and 0 at slots 325 to 328.
    d.frame(kCodingMsg, {0x17, 0x9C, 0x03, 0xAD});
    d.frame(kRangeMsg, {0x97, 0x12, 0x34, 0x56, 0xC8, 0x01, 0xF4, 0x91});
    d.frame(kTireMsg, {0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27, 0x28});
    d.frame(kClimaMsg, {0x09, 0xE4, 0x33, 0x44, 0xB3, 0x00, 0x06, 0x69, 0x2D, 0x07, 0x2D});
    d.frame(kConfigMsg, {0x07, 0x58, 0x04, 55, 0x12, 0x34, 0x56, 0x78});
    d.frame(kCcmMsg, {0x99});
    d.frame(kCoordMsg, {0x01, 0x02, 0x03, 0x04, 0xA0, 0xB0, 0xC0, 0xD0, 0xFF, 0xFF, 0xFF, 0xFE});
    d.frame(kVvMsg, {0x0A, 0x0B, 0x0C, 0x11, 0x12, 0x34, 1, 2, 3, 4, 5, 0x07, 0xE8});
    d.frame(kRcpMsg, {0x12, 0x34, 0x56, 0x78});
    // Fields cross byte borders here. The last two bytes are 10110 011 101 10111: the final five
    // bits give 23 at slot 343, and the six before them, 011101, give 29 at slot 342.
    d.frame(kDwaMsg, {0x00, 0x4D, 0x75, 0xB3, 0xB7});
    d.frame(kIdCaMsg, {0x03});
    // The minute and hour carry extra high bits on purpose: 0x1002D must read as 45 and 0x20007 as
    // 7, so the upper half of the stored value has to be dropped. The same holds for 0xFFFF0012 in
    // the last timer, which reads 0x12.
    d.timers[0] = {0x7F, 0x1002D, 0x20007, 1};
    d.timers[1] = {0x01, 30, 6, 0};
    d.timers[2] = {0x60, 0, 23, 1};
    d.timers[3] = {0x1F, 59, 0xFFFF0012, 0};
}

// Field by field, worked out by hand from the payloads above.
constexpr std::pair<int, uint32_t> kExpected[] = {
    {238, 22}, {239, 1}, {240, 1}, {241, 0}, {242, 9}, {243, 12}, {244, 66}, {245, 2}, {246, 11},
    {247, 1}, {248, 0}, {249, 1}, {250, 25}, {251, 1}, {252, 45}, {253, 2}, {254, 59},
    {255, 1}, {256, 0}, {257, 1}, {258, 0}, {259, 0}, {260, 1}, {261, 1}, {262, 0},
    {263, 2}, {264, 1}, {265, 7}, {266, 0x123}, {267, 0x456}, {268, 200}, {269, 500}, {270, 145},
    {271, 3}, {272, 2}, {273, 1}, {274, 0}, {275, 51}, {276, 68}, {277, 5}, {278, 19}, {279, 6},
    {280, 2}, {281, 1}, {282, 45}, {283, 7}, {284, 6}, {285, 2}, {286, 13}, {287, 2}, {288, 1},
    {289, 0x7F}, {290, 45}, {291, 7}, {292, 1}, {293, 1}, {294, 30}, {295, 6}, {296, 0},
    {297, 0x60}, {298, 0}, {299, 23}, {300, 1}, {301, 0x1F}, {302, 59}, {303, 0x12}, {304, 0},
    {305, 7}, {306, 5}, {307, 8}, {308, 4}, {309, 55}, {310, 0x12345678},
    {311, 0x01020304}, {312, 0xA0B0C0D0}, {313, 0xFFFFFFFE},
    {314, 0x0A0B0C}, {315, 0x11}, {316, 0x1234}, {317, 1}, {318, 2}, {319, 3}, {320, 4}, {321, 5}, {322, 2024},
    {323, 1}, {324, 7}, {325, 2}, {326, 1}, {327, 3}, {328, 0}, {329, 3}, {330, 2},
    {331, 1}, {332, 0}, {333, 1}, {334, 1}, {335, 0}, {336, 1},
    {337, 2}, {338, 1}, {339, 43}, {340, 10}, {341, 54}, {342, 29}, {343, 23},
    {344, 1}, {345, 2}, {346, 3}, {347, 4}, {348, 5}, {349, 6}, {350, 0x78},
    {351, 0x21}, {352, 0x22}, {353, 0x23}, {354, 0x24}, {355, 0x25}, {356, 0x26}, {357, 0x27}, {358, 0x28},
    {359, 0x99}, {364, 1},
};

TEST(VehicleRawGetters, EveryFieldOfEverySectionReadsItsOwnBits)
{
    VehicleData d;
    fillAllSections(d);
    size_t count = 0;
    const VehicleRawGetter* getters = vehicle_raw_getters(&count);
    // Fatal, since the loop indexes kExpected with the getter count. A getter added to the table
    // therefore needs its expected value at the same position.
    ASSERT_EQ(sizeof kExpected / sizeof kExpected[0], count);
    for (size_t i = 0; i < count; ++i) {
        EXPECT_EQ(kExpected[i].first, getters[i].slot);
        EXPECT_EQ(kExpected[i].second, getters[i].fn()) << "slot " << getters[i].slot << " " << getters[i].name;
        // The lookup by slot must give the same function as the table, or callers using the two
        // ways would read different fields.
        EXPECT_EQ(getters[i].fn, vehicle_raw_getter(getters[i].slot));
    }
    EXPECT_STREQ("get_cl_hour", getters[0].name);
    EXPECT_STREQ("get_msgCA_bit0", getters[count - 1].name);
    EXPECT_EQ(nullptr, vehicle_raw_getter(237));
    // Slots are not contiguous: 360 lies in the gap between 359 and 364 and must be refused like
    // 237, just below the first.
    EXPECT_EQ(nullptr, vehicle_raw_getter(360));
}

// The queries are bound but no frame has arrived, so the getters read the zeroed image and timers.
TEST(VehicleRawGetters, DataNeverReceivedReadsZero)
{
    VehicleData d;
    size_t count = 0;
    const VehicleRawGetter* getters = vehicle_raw_getters(&count);
    for (size_t i = 0; i < count; ++i) {
        EXPECT_EQ(0u, getters[i].fn()) << getters[i].name;
    }
}

TEST(VehicleQueries, IndexedGettersOfTheCcmAndServiceSectionsCheckTheirRange)
{
    VehicleData d;
    std::vector<uint8_t> ccm(41), cbs(150);
    for (size_t i = 0; i < ccm.size(); ++i) {
        ccm[i] = static_cast<uint8_t>(i + 1);  // image byte 47 + i holds i + 1
    }
    for (size_t i = 0; i < cbs.size(); ++i) {
        cbs[i] = static_cast<uint8_t>(i);  // image byte 88 + i holds i
    }
    d.frame(kCcmMsg, ccm);
    d.frame(kCbsMsg, cbs);
    EXPECT_EQ(RKE_NONE, get_msg30_pair_first(0));
    EXPECT_EQ(RKE_NONE, get_msg30_pair_first(11));
    EXPECT_EQ(RKE_NONE, get_msg30_pair_second(0));
    EXPECT_EQ(RKE_NONE, get_msg30_pair_second(11));
    // Pairs count from 1 and take four bytes each from image byte 48, high byte first. Pair 10
    // thus starts at 48 + 9 * 4 = 84, where the bytes 0x26 and 0x27 lie.
    EXPECT_EQ(0x0203u, get_msg30_pair_first(1));    // bytes 48, 49
    EXPECT_EQ(0x0405u, get_msg30_pair_second(1));   // bytes 50, 51
    EXPECT_EQ(0x2627u, get_msg30_pair_first(10));   // bytes 84, 85
    EXPECT_EQ(0x2829u, get_msg30_pair_second(10));  // bytes 86, 87

    EXPECT_EQ(0u, get_cbs_cbs_header_xx(0));
    EXPECT_EQ(9u, get_cbs_cbs_header_xx(9));
    EXPECT_EQ(RKE_NONE, get_cbs_cbs_header_xx(10));
    EXPECT_EQ(RKE_NONE, get_cbs_cbs_header_xx(-1));
    EXPECT_EQ(10u, get_cbs_cbs_detail_xx_byte_yy(1, 0));
    // Entries count from 1 and bytes from 0, after the 10 header bytes: 10 + 12 * 10 + 8 = 138.
    // Entry 13 and byte 8 are the last ones accepted.
    EXPECT_EQ(138u, get_cbs_cbs_detail_xx_byte_yy(13, 8));
    EXPECT_EQ(RKE_NONE, get_cbs_cbs_detail_xx_byte_yy(14, 0));
    EXPECT_EQ(RKE_NONE, get_cbs_cbs_detail_xx_byte_yy(0, 0));
    EXPECT_EQ(RKE_NONE, get_cbs_cbs_detail_xx_byte_yy(1, 9));
    EXPECT_EQ(RKE_NONE, get_cbs_cbs_detail_xx_byte_yy(1, -1));
}

// The motor type comes from the low nibble of byte 1, so 0xF8 still reads 8. Values 3, 10 and 15
// all read 15. Electric only needs both the K71 row and motor type 8: K72 with 8 is false, and so
// is K71 with 7.
TEST(VehicleQueries, VehicleTypeMotorTypeAndElectricOnly)
{
    VehicleData d;
    struct Case {
        uint8_t code;
        uint8_t b40;
        const RkeVehicleType* vt;
        uint32_t motor;
        bool electricOnly;
    } cases[] = {
        {55, 0x08, &vtype_K71, 8, true},   {55, 0xF8, &vtype_K71, 8, true},  {55, 0x07, &vtype_K71, 7, false},
        {56, 0x08, &vtype_K72, 8, false},  {60, 0x23, &vtype_K82, 15, false}, {45, 0x00, &vtype_K91, 0, false},
        {46, 0x0A, &vtype_K92, 15, false}, {75, 0x0F, &vtype_K81, 15, false}, {76, 0x04, &vtype_K82, 4, false},
    };
    for (const Case& c : cases) {
        d.frame(kConfigMsg, {0, c.b40, 0, c.code, 0, 0, 0, 0});
        EXPECT_EQ(c.vt, get_current_vehicle_type()) << int(c.code);
        EXPECT_EQ(c.motor, get_motor_type()) << std::hex << int(c.b40);
        EXPECT_EQ(c.electricOnly, is_electric_only()) << int(c.code) << " " << std::hex << int(c.b40);
    }
}

// The top two bits of the unit byte select the unit. Only 10 (0x80) gives miles here, 100 *
// 0.621371 = 62.1371; 11 (0xC0) leaves 4095 as it is.
TEST(VehicleQueries, RangeFuelAndChargeInTheVehiclesUnit)
{
    VehicleData d;
    struct Case {
        uint8_t unitByte;  // coding byte 11
        uint8_t range[8];
        uint8_t code;
        float range12;
        float electric;
        uint32_t fuel;
        uint32_t maxFuel;
        double soc;
    } cases[] = {
        {0x00, {0, 0x06, 0x40, 0x64, 254, 0, 0, 200}, 76, 100.0f, 100.0f, 254, 55, 100.0},
        {0x80, {0, 0x06, 0x40, 0x64, 255, 0, 0, 201}, 76, 62.1371f, 62.1371f, 0, 55, 0.0},
        {0xC0, {0, 0x00, 0x0F, 0xFF, 36, 0, 0, 1}, 56, 4095.0f, 0.0f, 36, 42, 0.5},
        {0x40, {0, 0x00, 0x00, 0x00, 35, 0, 0, 0}, 56, 0.0f, 0.0f, 35, 30, 0.0},
    };
    for (const Case& c : cases) {
        d.frame(kCodingMsg, {0, 0, 0, c.unitByte});
        d.frame(kConfigMsg, {0, 0, 0, c.code, 0, 0, 0, 0});
        // The getters below combine sections: the ranges need the unit from the coding frame, and
        // the tank size needs the vehicle type as well as the fuel reading. All three frames must
        // be in before the first check.
        d.frame(kRangeMsg, std::vector<uint8_t>(c.range, c.range + 8));
        // Exact: the product is rounded to a float once, so 100 km read as
        // miles is the float nearest 62.1371.
        EXPECT_EQ(c.range12, rke_get_range());
        EXPECT_EQ(c.electric, rke_get_range_electric());
        EXPECT_EQ(c.fuel, rke_get_fuel_level());
        EXPECT_EQ(c.maxFuel, rke_get_max_fuel_level());
        EXPECT_DOUBLE_EQ(c.soc, rke_get_soc_hvs());
    }
    // A distance of -1 passes through unchanged with the unit left by the last row, which is not
    // miles.
    EXPECT_FLOAT_EQ(-1.0f, convert_mileage(-1));
    d.frame(kRangeMsg, {0, 0, 0, 0, 0, 0x12, 0x34, 0});
    EXPECT_EQ(0x1234u, rke_get_range_word());
}

// For the part checks 1 means closed and 0 open, except that an open sunroof reads 2. The lock
// status is 0 when locked with everything closed, 1 when unlocked or with a door or flap open, and
// 2 when locked with a window or the sunroof open. An open sunroof also turns the common window
// result to 0 while left and right stay 1. Window bits depend on the vehicle: 0x10 in a mirrored
// K82 and 0x04 in a K72 both count as the right side.
TEST(VehicleQueries, ClosuresOfTheCurrentVehicle)
{
    VehicleData d;
    struct Case {
        const char* what;
        uint8_t code;      // vehicle type
        uint8_t cfg1;      // mirrored when 0x1X
        uint8_t cl3;       // lock state
        uint8_t cl4;
        uint8_t cl6;       // sunroof
        uint8_t cl7;       // doors and windows
        uint32_t lock, flaps, door, windows, left, right, sunroof, center, trunk, hood;
    } cases[] = {
        {"locked and closed", 76, 0x00, 0x20, 0x00, 0x00, 0x00, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1},
        {"unlocked, trunk open", 76, 0x00, 0x10, 0x40, 0x00, 0x00, 1, 0, 1, 1, 1, 1, 1, 0, 0, 1},
        {"locked, sunroof open", 76, 0x00, 0x40, 0x00, 0x40, 0x00, 2, 1, 1, 0, 1, 1, 2, 1, 1, 1},
        {"mirrored, window A open", 76, 0x10, 0x20, 0x00, 0x00, 0x10, 2, 1, 1, 0, 1, 0, 1, 1, 1, 1},
        {"rear door on K71", 55, 0x00, 0x20, 0x20, 0x00, 0x08, 1, 0, 0, 1, 1, 1, 1, 1, 1, 0},
        {"rear window on K72", 56, 0x00, 0x60, 0x00, 0x00, 0x04, 2, 1, 1, 0, 1, 0, 1, 1, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        d.frame(kConfigMsg, {0, c.cfg1, 0, c.code, 0, 0, 0, 0});
        d.frame(kClMsg, {0, 0, 0, c.cl3, c.cl4, 0, c.cl6, c.cl7});
        EXPECT_EQ(c.lock, rke_get_lock_status());
        EXPECT_EQ(c.flaps, rke_is_door_flaps_locked());
        // Both queries share one expected column, so they must agree in every row.
        EXPECT_EQ(c.flaps, rke_is_vehicle_locked());
        EXPECT_EQ(c.door, rke_is_door_locked());
        EXPECT_EQ(c.windows, rke_is_window_locked());
        EXPECT_EQ(c.left, rke_is_left_window_locked());
        EXPECT_EQ(c.right, rke_is_right_window_locked());
        EXPECT_EQ(c.sunroof, rke_is_sunroof_locked());
        EXPECT_EQ(c.center, rke_is_center_locked());
        EXPECT_EQ(c.trunk, rke_is_trunk_locked());
        EXPECT_EQ(c.hood, rke_is_hood_locked());
    }
}

TEST(VehicleQueries, ClimateStatus)
{
    VehicleData d;
    d.frame(kClimaMsg, {0, 0, 0, 0, 0, 0, 0, 0x88, 0, 0, 0});
    EXPECT_EQ(8u, rke_get_clima_status());
    EXPECT_EQ(1u, rke_get_clima_status_flag());
    // The nibble 10 is not passed on but reads 15, while 8 above is returned as it is.
    d.frame(kClimaMsg, {0, 0, 0, 0, 0, 0, 0, 0xA0, 0, 0, 0});
    EXPECT_EQ(15u, rke_get_clima_status());
    EXPECT_EQ(0u, rke_get_clima_status_flag());
}

TEST(VehicleQueries, ServiceItemsByIdInTheVehiclesUnit)
{
    VehicleData d;
    std::vector<uint8_t> cbs(150);
    for (int i = 0; i < 14; ++i) {
        // Zeroed entries would all carry id 0, so the id byte of each is overwritten before the
        // real items go in.
        cbs[10 + 10 * i + 1] = 0xFF;  // no item
    }
    const uint8_t entries[3][10] = {
        // id 17: flags bit 7, scale 1, status 2, kind 1; 10 km overdue, due 2025-06.
        {0x99, 17, 0xF6, 0, 0, 25, 0x60, 0, 0, 0},
        // id 35: raw value 192 (overdue), status 1.
        {0x44, 35, 192, 0, 0, 0, 0, 0, 0, 0},
        // id 100: status 1.
        {0x04, 100, 100, 0, 0, 0, 0, 0, 0, 0},
    };
    for (int i = 0; i < 3; ++i) {
        memcpy(&cbs[10 + 10 * i], entries[i], 10);
    }
    d.frame(kCbsMsg, cbs);

    // The distance byte 0xF6 is -10 as a signed value; the getter returns 10 and leaves the sign
    // to the next query.
    EXPECT_FLOAT_EQ(10.0f, rke_get_cbs_distance(17));
    EXPECT_EQ(1u, rke_is_cbs_distance_negative(17));
    EXPECT_EQ(0u, rke_is_cbs_value_192(17));  // id 17 carries no raw value
    // The flag byte 0x99 is 1 0 01 10 01: bit 7, bit 6, scale 1, status 2 and kind 1. Scale 1 is
    // reported as 100.
    EXPECT_EQ(100u, rke_get_cbs_unit_scale(17));
    EXPECT_EQ(2025u, rke_get_cbs_due_year(17));
    // The month is the high nibble of 0x60.
    EXPECT_EQ(6u, rke_get_cbs_due_month(17));
    EXPECT_EQ(1u, rke_get_cbs_flag_bit7(17));
    EXPECT_EQ(0u, rke_get_cbs_flag_bit6(17));
    EXPECT_EQ(1u, rke_get_cbs_kind(17));
    EXPECT_EQ(2u, rke_get_cbs_status(17));

    EXPECT_EQ(1u, rke_is_cbs_value_192(35));
    // The entry stores status 1, but the raw value 192 raises it to 3.
    EXPECT_EQ(3u, rke_get_cbs_status(35));
    EXPECT_FLOAT_EQ(64.0f, rke_get_cbs_distance(35));  // 192 is -64 as a distance
    EXPECT_EQ(1u, rke_get_cbs_flag_bit6(35));
    // The total is 2 although id 35 alone reads 3, so that raised status does not reach it.
    EXPECT_EQ(2u, rke_get_cbs_total_status());

    // An id without an entry.
    EXPECT_FLOAT_EQ(-1.0f, rke_get_cbs_distance(7));
    EXPECT_EQ(0u, rke_is_cbs_distance_negative(7));
    EXPECT_EQ(RKE_NONE, rke_get_cbs_unit_scale(7));
    EXPECT_EQ(0u, rke_get_cbs_due_year(7));
    EXPECT_EQ(0u, rke_get_cbs_due_month(7));
    EXPECT_EQ(RKE_NONE, rke_get_cbs_kind(7));
    EXPECT_EQ(0u, rke_get_cbs_status(7));

    // Distances follow the vehicle's unit.
    d.frame(kCodingMsg, {0, 0, 0, 0x80});
    // The same 10 km in miles; no new service frame is needed, since the unit is applied when the
    // value is read.
    EXPECT_FLOAT_EQ(6.21371f, rke_get_cbs_distance(17));
}

TEST(VehicleQueries, LocalStateAndAnUnboundManager)
{
    {
        // The inner block matters: the rig's destructor binds an empty source, and the checks
        // after the block rely on that.
        VehicleData d;
        d.connection = 2;
        EXPECT_EQ(2, get_connection_status());
        cancel_settime();
        EXPECT_EQ(1, d.cancelSettime);
    }
    // Before the info manager binds its record: nothing received, no state.
    EXPECT_EQ(-1, get_connection_status());
    // With no configuration the code counts as 0, which falls back to K82.
    EXPECT_EQ(&vtype_K82, get_current_vehicle_type());
    EXPECT_EQ(0u, rke_get_fuel_level());
    // Slot 290 belongs to a timer, so this covers a missing timer store as well as a missing
    // image.
    EXPECT_EQ(0u, vehicle_raw_getter(290)());
    // There is no flag to set now; the call only has to return.
    cancel_settime();
}

}  // namespace
