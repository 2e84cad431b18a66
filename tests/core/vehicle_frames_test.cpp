// The tests' frame builders against the MCU link's decoder and the info
// manager's getters: a frame built with a field reads that field back
// through the getter of the same name.
#include "vehicle_data_rig.h"
#include "vehicle_frames.h"
#include "vehicle_raw_getters.h"

#include <gtest/gtest.h>

#include <gtest/gtest-spi.h>

#include <utility>
#include <vector>

using namespace keytest;

namespace {

// One section's round trip: the frame to deliver, the update action it must announce, and what the
// getters return afterwards.
struct SectionCase {
    const char* name;
    vehicle::Frame frame;
    uint32_t action;
    // (slot, value) the raw getters read back.
    std::vector<std::pair<int, uint32_t>> reads;
};

// Fields left unset here matter too: their slots are listed with 0 in sections(), so a set bit
// that leaks into a neighbour is noticed.
vehicle::Frame clFrame()
{
    vehicle::Cl f;
    f.hour = 23;
    f.lightBit2 = 1;
    f.lightBit0 = 1;
    f.b1Hi = 9;
    f.b1Lo = 6;
    f.b2 = 0x10;
    f.lockState = 4;
    f.month = 12;
    f.trunkOpen = 1;
    f.day = 31;
    f.b5Bit6 = 1;
    f.second = 58;
    f.sunroof = 2;
    f.minute = 59;
    // Slots 255 to 262 run from bit 7 down to bit 0, so these two bits come back at slots 255 and
    // 260.
    f.b7Bit[7] = 1;
    f.b7Bit[2] = 1;
    return vehicle::cl(f);
}

vehicle::Frame codingFrame()
{
    vehicle::Coding f;
    f.b8Bit4 = 1;
    f.dateFormat = 5;
    f.b9Hi2 = 3;
    f.timeFormat = 1;
    f.b9Bits0_1 = 2;
    f.language = 0x2A;
    f.distanceUnit = 2;
    f.b11Bit4 = 1;
    f.rcpFitted = 1;
    f.alarmFitted = 1;
    return vehicle::coding(f);
}

// The two 12-bit ranges meet in one byte: 0xABC and 0x9DE travel as AB C9 DE, so a swapped nibble
// changes both.
vehicle::Frame rangeFrame()
{
    vehicle::Range f;
    f.b12Hi2 = 2;
    f.chargingMode = 1;
    f.chargingState = 5;
    f.electricRange = 0xABC;
    f.range = 0x9DE;
    f.fuel = 77;
    f.remainingMinutes = 0xFFFE;
    f.soc = 161;
    return vehicle::range(f);
}

vehicle::Frame configFrame()
{
    vehicle::Config f;
    f.b39 = 0x81;
    f.b40Hi = 1;
    f.motorType = 9;
    f.b41 = 4;
    f.vehicleType = 75;
    // The top bit is set, so a getter that went through a signed type and widened it would show.
    f.word = 0xDEADBEEF;
    return vehicle::config(f);
}

vehicle::Frame vvFrame()
{
    vehicle::Vv f;
    f.value24 = 0xABCDEF;
    f.b253 = 3;
    f.word254 = 0xBEEF;
    f.b256 = 6;
    f.b257 = 7;
    f.b258 = 8;
    f.b259 = 9;
    f.b260 = 10;
    f.year = 2031;
    return vehicle::vv(f);
}

vehicle::Frame dwaFrame()
{
    vehicle::Dwa f;
    f.tiltSensor = 3;
    f.alarmState = 2;
    f.sensorId = 45;
    f.valueA = 11;
    f.valueB = 37;
    f.alarmMinute = 47;
    f.alarmHour = 21;
    return vehicle::dwa(f);
}

vehicle::Frame rcpStatusFrame()
{
    vehicle::RcpStatus f;
    f.slot = 2;
    f.b389Lo = 5;
    f.rearSymbol = 6;
    f.frontSymbol = 4;
    f.stConn = 8;
    f.b391Lo = 3;
    f.textId = 251;
    return vehicle::rcpStatus(f);
}

// Built on the first call and kept for the rest of the run. A new field needs its value in the
// builder above and its slot with the expected value here.
const std::vector<SectionCase>& sections()
{
    static const std::vector<SectionCase> cases = {
        {"cl", clFrame(), UR_CL,
         {{238, 23}, {239, 1}, {240, 1}, {241, 0}, {242, 9}, {243, 6}, {244, 0x10}, {245, 4}, {246, 12},
          {247, 0}, {248, 1}, {249, 0}, {250, 31}, {251, 1}, {252, 58}, {253, 2}, {254, 59},
          {255, 1}, {256, 0}, {257, 0}, {258, 0}, {259, 0}, {260, 1}, {261, 0}, {262, 0}}},
        {"coding", codingFrame(), UR_CODING,
         {{323, 1}, {324, 5}, {325, 3}, {326, 1}, {327, 0}, {328, 2}, {329, 0x2A}, {330, 2},
          {331, 0}, {332, 1}, {333, 0}, {334, 1}, {335, 0}, {336, 1}}},
        {"range", rangeFrame(), UR_RANGE,
         {{263, 2}, {264, 1}, {265, 5}, {266, 0xABC}, {267, 0x9DE}, {268, 77}, {269, 0xFFFE}, {270, 161}}},
        {"config", configFrame(), UR_CONFIG,
         {{305, 0x81}, {306, 1}, {307, 9}, {308, 4}, {309, 75}, {310, 0xDEADBEEF}}},
        {"vv", vvFrame(), UR_VV,
         {{314, 0xABCDEF}, {315, 3}, {316, 0xBEEF}, {317, 6}, {318, 7}, {319, 8}, {320, 9}, {321, 10}, {322, 2031}}},
        {"dwa", dwaFrame(), UR_DWA,
         {{337, 3}, {338, 2}, {339, 45}, {340, 11}, {341, 37}, {342, 47}, {343, 21}}},
        {"rcp_status", rcpStatusFrame(), UR_RCP_STATUS,
         {{344, 2}, {345, 5}, {346, 6}, {347, 4}, {348, 8}, {349, 3}, {350, 251}}},
    };
    return cases;
}

TEST(VehicleFrames, EachFieldReadsBackThroughItsGetter)
{
    for (const SectionCase& c : sections()) {
        SCOPED_TRACE(c.name);
        // A new rig for each section starts with a zeroed image, so no value can come from the
        // section before. The old rig is destroyed at the end of the pass, which unbinds the
        // queries before the next one binds them.
        VehicleData d;
        EXPECT_EQ(c.action, c.frame.action());
        d.frame(c.frame.id, c.frame.payload);
        for (const auto& [slot, value] : c.reads) {
            const VehicleRawGetterFn get = vehicle_raw_getter(slot);
            // This has to be fatal, because the next line calls through the pointer.
            ASSERT_NE(nullptr, get) << "slot " << slot;
            EXPECT_EQ(value, get()) << "slot " << slot;
        }
    }
}

// No coding frame arrives here, so the distance unit is zero and the range stays in kilometres. A
// charge of 200 half percents reads as 100.0.
TEST(VehicleFrames, TheRangeFieldsReadAsTheChargingPagesReadThem)
{
    VehicleData d;
    vehicle::Range f;
    f.soc = 200;
    f.remainingMinutes = 90;
    f.range = 100;
    d.frame(vehicle::range(f).id, vehicle::range(f).payload);
    EXPECT_DOUBLE_EQ(100.0, rke_get_soc_hvs());
    EXPECT_EQ(90u, rke_get_range_word());
    EXPECT_FLOAT_EQ(100.0f, rke_get_range());
}

TEST(VehicleFrames, ServiceItemsReadBackByTheirId)
{
    VehicleData d;
    vehicle::CbsEntry oil;
    oil.flagBit7 = 1;
    oil.unitScale = 2;
    oil.status = 2;
    oil.kind = 3;
    oil.id = 17;
    oil.distance = 250;
    oil.dueYear = 27;
    oil.dueMonth = 11;
    vehicle::CbsEntry brakes;
    brakes.flagBit6 = 1;
    brakes.id = 6;
    brakes.distance = 192;
    vehicle::Cbs f;
    f.header[9] = 0x55;
    // The default entry in front moves oil to the second place, so the getters must search by id
    // and cannot rely on position.
    f.entries = {vehicle::CbsEntry{}, oil, brakes};
    const vehicle::Frame frame = vehicle::cbs(f);
    // A header of 10 bytes and 14 entries of 10 bytes each; unused entries are still sent.
    ASSERT_EQ(150u, frame.payload.size());
    d.frame(frame.id, frame.payload);

    EXPECT_EQ(1u, rke_get_cbs_flag_bit7(17));
    EXPECT_EQ(0u, rke_get_cbs_flag_bit6(17));
    // The stored scale is a code: 2 stands for 1000 here, and 1 reads as 100 in the query tests.
    EXPECT_EQ(1000u, rke_get_cbs_unit_scale(17));
    EXPECT_EQ(2u, rke_get_cbs_status(17));
    EXPECT_EQ(3u, rke_get_cbs_kind(17));
    EXPECT_EQ(1u, rke_is_cbs_distance_negative(17));
    // The distance byte is signed: 250 is -6, and the getter returns the magnitude while the sign
    // is asked for separately. The unit scale does not multiply it.
    EXPECT_FLOAT_EQ(6.0f, rke_get_cbs_distance(17));
    EXPECT_EQ(2027u, rke_get_cbs_due_year(17));
    EXPECT_EQ(11u, rke_get_cbs_due_month(17));
    EXPECT_EQ(1u, rke_get_cbs_flag_bit6(6));
    EXPECT_EQ(1u, rke_is_cbs_value_192(6));
    // No status was set for this entry; the value 192 alone makes it read 3.
    EXPECT_EQ(3u, rke_get_cbs_status(6));
    EXPECT_EQ(0x55u, get_cbs_cbs_header_xx(9));
    // The third entry of the list is entry 3 of the section.
    EXPECT_EQ(6u, get_cbs_cbs_detail_xx_byte_yy(3, 1));
}

TEST(VehicleFrames, TheConnectionSaysValidAndInRangeAndTheLineIsMcusims)
{
    const vehicle::Frame inRange = vehicle::connection(vehicle::Connection{});
    // The line gives the id, a 1 and then the payload in hex. Clearing inRange turns 05 into 04,
    // so that field is bit 0 and the other set bit comes from the defaults.
    EXPECT_EQ("frame 0x8A 1 00 05\n", inRange.line());
    EXPECT_EQ(uint32_t{UR_CONNECTION}, inRange.action());
    vehicle::Connection away;
    away.inRange = 0;
    EXPECT_EQ("frame 0x8A 1 00 04\n", vehicle::connection(away).line());
    vehicle::Config config;
    config.vehicleType = 0x4B;
    EXPECT_EQ("frame 0x25 1 00 00 00 4B 00 00 00 00\n", vehicle::config(config).line());
}

// The values are the first that do not fit: 16 in four bits, 64 in six, and 15 entries where 14
// fill the section. The macro catches the builder's own failure and passes only if there is
// exactly one containing the text. Unlike its fatal counterpart it may use local variables, so the
// builders must report with non-fatal checks.
TEST(VehicleFrames, AValueWiderThanItsFieldFailsTheTest)
{
    vehicle::Range f;
    f.chargingState = 16;
    EXPECT_NONFATAL_FAILURE(vehicle::range(f), "chargingState = 16 does not fit in 4 bits");
    vehicle::Dwa d;
    d.sensorId = 64;
    EXPECT_NONFATAL_FAILURE(vehicle::dwa(d), "sensorId = 64 does not fit in 6 bits");
    vehicle::Cbs c;
    c.entries.resize(15);
    EXPECT_NONFATAL_FAILURE(vehicle::cbs(c), "15 entries");
}

}  // namespace
