/*
 * Checks the decoders of the service section against sections built in memory. A helper lays
 * entries into numbered slots, and the tests look them up by item id, first as raw fields, then as
 * the scaled unit, the item's status and the status combined over the items. Absent ids and
 * unknown field numbers are part of the expected results, as is the order in which entries with
 * the same id are searched.
 */
#include "rke_bits.h"
#include "rke_cbs_decoders.h"

#include <gtest/gtest.h>

#include <array>

namespace {

struct Entry {
    uint8_t flags;   // byte 0
    uint8_t id;      // byte 1
    uint8_t dist;    // byte 2
    uint8_t year;    // byte 5
    uint8_t month;   // byte 6
};

// A service section with the given entries from the first slot on; unused
// slots carry id 0xFF.
std::array<uint8_t, 150> cbsSection(std::initializer_list<Entry> entries, int firstSlot = 0)
{
    std::array<uint8_t, 150> cbs{};
    // Without this a zero-filled slot would look like an entry for id 0.
    for (int i = 0; i < CBS_ENTRY_COUNT; ++i) {
        cbs[CBS_HEAD_SIZE + i * CBS_ENTRY_SIZE + 1] = 0xFF;
    }
    // There is no bounds check here: firstSlot plus the number of entries must not exceed
    // CBS_ENTRY_COUNT.
    int slot = firstSlot;
    for (const Entry& e : entries) {
        uint8_t* p = cbs.data() + CBS_HEAD_SIZE + slot * CBS_ENTRY_SIZE;
        p[0] = e.flags;
        p[1] = e.id;
        p[2] = e.dist;
        // A filler in a byte that none of the expected values come from, so a decoder reading one
        // byte off shows up.
        p[3] = 0xAA;
        p[5] = e.year;
        p[6] = e.month;
        ++slot;
    }
    return cbs;
}

TEST(RkeCbsDecoders, EntryFieldsOfTheFirstEntryWithTheId)
{
    // flags 0xE7: bit 7, bit 6, scale 2, status 1, kind 3.
    const auto cbs = cbsSection({{0xE7, 17, 0xF6, 0xD9, 0x5F}, {0x00, 35, 0x80, 0, 0}, {0x3C, 17, 5, 1, 0x10}});
    // Distance is a signed byte split into size and sign: 0xF6 is -10, giving 10 and 128, while
    // 0x80 gives 128 for both. The year drops the top two bits (0xD9 to 0x19) and the month is the
    // high nibble (0x5F to 5). The second entry for id 17 must never be seen.
    struct Case {
        int id;
        int field;
        uint32_t value;
    } cases[] = {
        {17, CBS_FIELD_DUE_YEAR, 0x19},     {17, CBS_FIELD_DUE_MONTH, 5},
        {17, CBS_FIELD_DISTANCE, 10},       {17, CBS_FIELD_DISTANCE_SIGN, 128},
        {17, CBS_FIELD_UNIT_SCALE, 2},      {17, CBS_FIELD_VALUE, RKE_NONE},
        {17, CBS_FIELD_FLAG_BIT7, 1},       {17, CBS_FIELD_FLAG_BIT6, 1},
        {17, CBS_FIELD_KIND, 3},            {35, CBS_FIELD_DISTANCE, 128},
        {35, CBS_FIELD_DISTANCE_SIGN, 128}, {35, CBS_FIELD_VALUE, 0x80},
        {35, CBS_FIELD_FLAG_BIT7, 0},       {99, CBS_FIELD_KIND, RKE_NONE},
        {99, CBS_FIELD_DISTANCE, RKE_NONE}, {17, 9, RKE_NONE},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.value, get_cbs_entry_field(cbs.data(), c.id, c.field)) << c.id << " field " << c.field;
    }
    EXPECT_EQ(10u, rke_decode_cbs_distance(cbs.data(), 17));
    EXPECT_EQ(128u, rke_decode_cbs_distance_sign(cbs.data(), 17));
    EXPECT_EQ(0x19u, rke_decode_cbs_due_year(cbs.data(), 17));
    EXPECT_EQ(5u, rke_decode_cbs_due_month(cbs.data(), 17));
    EXPECT_EQ(1u, rke_decode_cbs_flag_bit7(cbs.data(), 17));
    EXPECT_EQ(1u, rke_decode_cbs_flag_bit6(cbs.data(), 17));
    EXPECT_EQ(3u, rke_decode_cbs_kind(cbs.data(), 17));
    // The raw value exists for id 35 but not for id 17, although both entries have a distance
    // byte.
    EXPECT_EQ(RKE_NONE, rke_decode_cbs_value(cbs.data(), 17));
    EXPECT_EQ(0x80u, rke_decode_cbs_value(cbs.data(), 35));
}

TEST(RkeCbsDecoders, UnitScaleMapsTheTwoBits)
{
    // Bits 4-5 hold n and the decoder returns 10 to the power n + 1, so 0x20 is n = 2 and gives
    // 1000. The raw field read above stays at n.
    const auto cbs = cbsSection({{0x00, 1, 0, 0, 0}, {0x10, 2, 0, 0, 0}, {0x20, 6, 0, 0, 0}, {0x30, 35, 0, 0, 0}});
    EXPECT_EQ(10u, rke_decode_cbs_unit_scale(cbs.data(), 1));
    EXPECT_EQ(100u, rke_decode_cbs_unit_scale(cbs.data(), 2));
    EXPECT_EQ(1000u, rke_decode_cbs_unit_scale(cbs.data(), 6));
    EXPECT_EQ(10000u, rke_decode_cbs_unit_scale(cbs.data(), 35));
    EXPECT_EQ(RKE_NONE, rke_decode_cbs_unit_scale(cbs.data(), 7));
}

TEST(RkeCbsDecoders, StatusOfAnItemAndTheCombinedServiceStatus)
{
    // Status bits are flags bits 2-3: 0x04 status 1, 0x08 status 2, 0x0C status 3.
    struct Case {
        const char* what;
        std::array<uint8_t, 150> cbs;
        int id;
        uint32_t status;
        // An item's status of 3 does not reach the total: the overdue row has status 3 and total
        // 0.
        uint32_t total;
    } cases[] = {
        {"no entry", cbsSection({}), 17, 0, 0},
        {"first 1 or 2 in entry order wins", cbsSection({{0x0C, 17, 0, 0, 0}, {0x00, 17, 0, 0, 0}, {0x04, 17, 0, 0, 0}, {0x08, 17, 0, 0, 0}}), 17, 1, 1},
        {"status 3 alone is passed over", cbsSection({{0x0C, 100, 0, 0, 0}}), 100, 0, 0},
        {"overdue value of a valued item", cbsSection({{0x04, 1, 192, 0, 0}}), 1, 3, 0},
        {"192 means nothing for id 17", cbsSection({{0x00, 17, 192, 0, 0}}), 17, 0, 0},
        {"2 beats 1 in the total", cbsSection({{0x04, 17, 0, 0, 0}, {0x08, 100, 0, 0, 0}}), 100, 2, 2},
        {"the last of the 14 slots is searched", cbsSection({{0x08, 17, 0, 0, 0}}, 13), 17, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.status, rke_decode_cbs_status(c.cbs.data(), c.id));
        EXPECT_EQ(c.total, rke_decode_cbs_total_status(c.cbs.data()));
    }
}

}  // namespace
