// The change tests the info manager applies to two update records.
#include "qas_message.h"

#include <gtest/gtest.h>

#include <string.h>

namespace {

// Checks which differences the compare functions report for update records, service entries and
// hard key records. The table tests take two equal records, flip chosen bits in one and expect 1
// for a compared bit and 0 for an ignored one. Offsets count from the start of the whole record,
// so the tables depend on its layout.
up_all_t_tag zeroRecord()
{
    up_all_t_tag r;
    memset(&r, 0, sizeof r);
    return r;
}

uint8_t* bytes(up_all_t_tag& r)
{
    return reinterpret_cast<uint8_t*>(&r);
}

TEST(RecordCompare, ChangedBitsCountOnlyWhereTheSectionComparesThem)
{
    struct Case {
        const char* name;
        update_request_action_t action;
        size_t offset;
        uint8_t flip;
        int expected;
    };
    // The service section starts at byte 88, so its head byte 5 is offset 93; the first entry
    // starts at 98, which makes offset 101 its byte 3. The last two rows flip nothing: equal
    // records still count as changed.
    const Case cases[] = {
        {"closures byte 7", UR_CL, 7, 0x01, 1},
        {"closures change seen by range", UR_RANGE, 7, 0x01, 0},
        {"coding bit 5", UR_CODING, 8, 0x20, 1},
        {"coding bits 6 and 7 ignored", UR_CODING, 8, 0xC0, 0},
        {"coding byte 11", UR_CODING, 11, 0x80, 1},
        {"range byte 19", UR_RANGE, 19, 0x10, 1},
        {"tyres byte 20", UR_TIRE, 20, 0x01, 1},
        {"config byte 46", UR_CONFIG, 46, 0x02, 1},
        {"service head byte 5 bit 4", UR_CBS, 93, 0x10, 1},
        {"service head byte 5 bit 0 ignored", UR_CBS, 93, 0x01, 0},
        {"service head byte 6 bit 4 ignored", UR_CBS, 94, 0x10, 0},
        {"service head byte 7 bit 5", UR_CBS, 95, 0x20, 1},
        {"service entry byte 0", UR_CBS, 98, 0x01, 1},
        {"service entry byte 3 bit 7 ignored", UR_CBS, 101, 0x80, 0},
        {"service entry byte 8 ignored", UR_CBS, 106, 0xFF, 0},
        {"climate: always a change", UR_CLIMA, 0, 0x00, 1},
        {"ccm: always a change", UR_CCM, 0, 0x00, 1},
    };
    for (const Case& c : cases) {
        up_all_t_tag a = zeroRecord();
        up_all_t_tag b = zeroRecord();
        bytes(b)[c.offset] ^= c.flip;
        EXPECT_EQ(c.expected, rkecmp(a, b, c.action)) << c.name;
    }
}

TEST(RecordCompare, ServiceEntriesInAnotherOrderAreTheSame)
{
    up_all_t_tag a = zeroRecord();
    up_all_t_tag b = zeroRecord();
    for (int e = 0; e < CBS_ENTRY_COUNT; ++e) {
        // Entry e of one record goes to the mirrored place in the other, the first to the last.
        // The fill e * 16 + i tells the entries apart: byte 3 of entry 2 is 35.
        uint8_t* ea = a.cbs + CBS_HEAD_SIZE + e * CBS_ENTRY_SIZE;
        uint8_t* eb = b.cbs + CBS_HEAD_SIZE + (CBS_ENTRY_COUNT - 1 - e) * CBS_ENTRY_SIZE;
        for (int i = 0; i < CBS_ENTRY_SIZE; ++i) {
            ea[i] = eb[i] = static_cast<uint8_t>(e * 16 + i);
        }
    }
    EXPECT_EQ(0, rkecmp(a, b, UR_CBS));
    // Ignoring the order must not hide a real change in one entry.
    b.cbs[CBS_HEAD_SIZE + 2] ^= 0x04;
    EXPECT_EQ(1, rkecmp(a, b, UR_CBS));

    // Byte 1 decides here, and the higher value sorts first.
    const uint8_t high[CBS_ENTRY_SIZE] = {0, 9};
    const uint8_t low[CBS_ENTRY_SIZE] = {0, 3};
    EXPECT_EQ(-1, cbs_sort_cmp(high, low));
    EXPECT_EQ(1, cbs_sort_cmp(low, high));
    EXPECT_EQ(0, cbs_sort_cmp(low, low));
}

TEST(RecordCompare, HardKeyRecordsDifferOnlyInComparedBits)
{
    struct Case {
        uint8_t byte;
        uint8_t flip;
        int expected;
    };
    // Byte 0 is not compared: flipping all its bits still gives 0.
    const Case cases[] = {
        {0, 0xFF, 0},        {1, HK_REPEAT, 0},   {1, 0x08, 0},   {1, HK_ACKVEH, 0}, {1, HK_SP_M, 1},
        {1, HK_RCP_M1, 1},   {1, 0x40, 1},        {2, HK_BUTTON_5, 0}, {2, HK_BUTTON_1, 1}, {2, HK_BUTTON_8, 1},
    };
    for (const Case& c : cases) {
        hard_key_t a = {0, 0, 0};
        hard_key_t b = a;
        reinterpret_cast<uint8_t*>(&b)[c.byte] ^= c.flip;
        EXPECT_EQ(c.expected, hardkeycmp(&a, &b)) << int(c.byte) << "/" << int(c.flip);
    }
}

}  // namespace
