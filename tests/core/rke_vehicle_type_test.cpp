/*
 * Checks how a configuration section selects one of the shared vehicle rows, what those rows
 * contain, and how the tank size follows from a row and the fuel reading.
 */
#include "rke_vehicle_type.h"

#include <gtest/gtest.h>

namespace {

TEST(RkeVehicleType, ConfigurationCodeSelectsTheRowAndUnknownCodesFallBackToK82)
{
    struct Case {
        uint8_t code;
        const RkeVehicleType* row;
    } cases[] = {
        {45, &vtype_K91}, {46, &vtype_K92}, {55, &vtype_K71}, {56, &vtype_K72},
        {75, &vtype_K81}, {76, &vtype_K82}, {60, &vtype_K82}, {0, &vtype_K82}, {255, &vtype_K82},
    };
    for (const Case& c : cases) {
        // The code sits in byte 3. The comparison is by address, so the lookup has to return the
        // shared row itself and not an equal copy.
        const uint8_t cfg[8] = {0, 0, 0, c.code, 0, 0, 0, 0};
        EXPECT_EQ(c.row, get_vehicle_type_record(cfg)) << int(c.code);
    }
}

TEST(RkeVehicleType, RowsCarryTheirFeatureSwitchesAndTanks)
{
    struct Case {
        const RkeVehicleType* row;
        uint32_t code;
        uint8_t feature[6];
        uint32_t tank;
    } cases[] = {
        {&vtype_K71, 55, {1, 1, 0, 0, 0, 0}, 9},  {&vtype_K72, 56, {0, 0, 1, 1, 0, 0}, 30},
        {&vtype_K81, 75, {1, 1, 1, 1, 0, 0}, 55}, {&vtype_K82, 76, {1, 1, 1, 1, 0, 0}, 55},
        {&vtype_K91, 45, {1, 1, 1, 1, 0, 1}, 55}, {&vtype_K92, 46, {1, 1, 1, 1, 0, 1}, 55},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.code, c.row->code);
        for (int i = 0; i < 6; ++i) {
            EXPECT_EQ(c.feature[i], c.row->feature[i]) << c.code << " feature " << i;
        }
        // Both tank fields must hold the same number in each row.
        EXPECT_EQ(c.tank, c.row->max_fuel_level);
        EXPECT_EQ(c.tank, c.row->fuel_value);
    }
}

// Only the K72 row changes with the reading in these cases: 35 keeps its tank of 30, 36 raises it
// to 42. K71 stays at 9 and K81 at 55 even when the reading is higher.
TEST(RkeVehicleType, SmallTankModelReportsTheLargerTankWhenTheReadingExceedsIt)
{
    struct Case {
        const RkeVehicleType* vt;
        uint8_t fuel;
        uint32_t max;
    } cases[] = {
        {&vtype_K72, 36, 42}, {&vtype_K72, 35, 30}, {&vtype_K72, 0, 30},
        {&vtype_K71, 36, 9},  {&vtype_K81, 200, 55},
    };
    for (const Case& c : cases) {
        const uint8_t range[8] = {0, 0, 0, 0, c.fuel, 0, 0, 0};
        EXPECT_EQ(c.max, get_max_fule_level(c.vt, range)) << c.vt->code << " " << int(c.fuel);
    }
}

}  // namespace
