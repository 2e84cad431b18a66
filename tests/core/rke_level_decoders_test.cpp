/*
 * Feeds hand-built range and climate sections straight to the decoders, with no message link or
 * bound state in between. The tables pair ordinary values with the first value past each limit.
 */
#include "rke_clima_decoders.h"
#include "rke_range_decoders.h"

#include <gtest/gtest.h>

namespace {

// The two 12-bit values share byte 2: 12 34 56 gives 0x123 for the electric range and 0x456 for
// the other. Fuel 255 reads 0 while 254 stands; charge counts half percents, so 200 is 100.0 and
// 201 reads 0.0.
TEST(RkeRangeDecoders, SplitTheTwelveBitRangesAndFilterFuelAndCharge)
{
    struct Case {
        uint8_t range[8];
        uint32_t range12;
        uint32_t electric12;
        uint32_t fuel;
        uint32_t word;
        double soc;
    } cases[] = {
        {{0, 0x12, 0x34, 0x56, 40, 0x01, 0x02, 200}, 0x456, 0x123, 40, 0x0102, 100.0},
        {{0, 0xFF, 0xFF, 0xFF, 255, 0xFF, 0xFF, 201}, 0xFFF, 0xFFF, 0, 0xFFFF, 0.0},
        {{0, 0x00, 0x00, 0x64, 254, 0, 0, 1}, 100, 0, 254, 0, 0.5},
        {{0xFF, 0x00, 0xF0, 0x00, 0, 0, 0, 0}, 0, 0xF, 0, 0, 0.0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.range12, rke_decode_range(c.range));
        EXPECT_EQ(c.electric12, rke_decode_range_electric(c.range));
        EXPECT_EQ(c.fuel, rke_decode_fuel_level(c.range));
        EXPECT_EQ(c.word, rke_decode_range_word(c.range));
        EXPECT_DOUBLE_EQ(c.soc, rke_decode_soc_hvs(c.range));
    }
}

// Status is the high nibble, with 9 and 15 both reading 15. The flag needs more than bit 3: 0x28
// and 0x0C have it set and still read false.
TEST(RkeClimaDecoders, StatusNibbleAndFlag)
{
    struct Case {
        uint8_t b7;
        uint32_t status;
        bool flag;
    } cases[] = {
        {0x00, 0, false}, {0x08, 0, true},  {0x88, 8, true},  {0x80, 8, false},
        {0x28, 2, false}, {0x90, 15, false}, {0xF8, 15, false}, {0x0C, 0, false},
    };
    for (const Case& c : cases) {
        uint8_t clima[11] = {};
        clima[7] = c.b7;
        EXPECT_EQ(c.status, rke_decode_clima_status(clima)) << std::hex << int(c.b7);
        EXPECT_EQ(c.flag, rke_decode_clima_status_flag(clima)) << std::hex << int(c.b7);
    }
}

}  // namespace
