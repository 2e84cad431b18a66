/*
 * Tells whether two update records differ in the bits that count. rkecmp compares the byte ranges
 * listed for one section and, for service items, also the sorted entries, so that their order does
 * not matter. hardkeycmp does the same for a list of key bits. Both return 0 for equal and 1 for
 * different; the result gives no ordering.
 */
#include "qas_message.h"

#include <stdlib.h>
#include <string.h>

namespace {

// One compared field: bytes [offset, offset + length) of the record, under
// mask.
struct Compared {
    update_request_action_t action;
    uint16_t offset;
    uint8_t length;
    uint8_t mask;
};

// Offsets count from the start of the whole record and must follow its layout. The UR_CBS section
// starts at 88, so its bytes 5 to 7 are 93 to 95.
constexpr Compared kCompared[] = {
    {UR_CL, 0, 8, 0xFF},
    {UR_CODING, 8, 1, 0x3F},
    {UR_CODING, 9, 3, 0xFF},
    {UR_RANGE, 12, 8, 0xFF},
    {UR_TIRE, 20, 8, 0xFF},
    {UR_CONFIG, 39, 8, 0xFF},
    // The service-item head: bytes 5, 6 and 7 of the section.
    {UR_CBS, 93, 1, 0x30},
    {UR_CBS, 94, 1, 0x0F},
    {UR_CBS, 95, 1, 0x3F},
};

// Bytes 0 to 7 of a service-item entry, bit 7 of byte 3 aside; bytes 8 and 9
// are not compared.
constexpr uint8_t kCbsEntryMask[8] = {0xFF, 0xFF, 0xFF, 0x7F, 0xFF, 0xFF, 0xFF, 0xFF};

struct HardKeyBit {
    uint8_t byte;
    uint8_t mask;
};

// Byte 0 has no entry, so a change there alone does not count as a difference.
constexpr HardKeyBit kHardKeyBits[] = {
    {1, 0x40}, {1, HK_SP_M}, {1, HK_RCP_M}, {1, HK_SP_M1}, {1, HK_RCP_M1},
    {2, HK_BUTTON_8}, {2, HK_BUTTON_7}, {2, HK_BUTTON_6}, {2, HK_BUTTON_4}, {2, HK_BUTTON_3},
    {2, HK_BUTTON_2}, {2, HK_BUTTON_1},
};

// XOR leaves the differing bits and the mask drops those that do not count: 0x41 against 0x01
// gives 0x40, which mask 0x3F clears, so the bytes pass as equal.
bool differs(const uint8_t* a, const uint8_t* b, size_t n, uint8_t mask)
{
    for (size_t i = 0; i < n; ++i) {
        if (((a[i] ^ b[i]) & mask) != 0) {
            return true;
        }
    }
    return false;
}

bool cbsEntriesDiffer(const up_all_t_tag& a, const up_all_t_tag& b)
{
    uint8_t ea[CBS_ENTRY_COUNT * CBS_ENTRY_SIZE];
    uint8_t eb[CBS_ENTRY_COUNT * CBS_ENTRY_SIZE];
    // The sort works on copies, which leaves the records as they are.
    memcpy(ea, a.cbs + CBS_HEAD_SIZE, sizeof ea);
    memcpy(eb, b.cbs + CBS_HEAD_SIZE, sizeof eb);
    qsort(ea, CBS_ENTRY_COUNT, CBS_ENTRY_SIZE, cbs_sort_cmp);
    qsort(eb, CBS_ENTRY_COUNT, CBS_ENTRY_SIZE, cbs_sort_cmp);
    for (int e = 0; e < CBS_ENTRY_COUNT; ++e) {
        const uint8_t* pa = ea + e * CBS_ENTRY_SIZE;
        const uint8_t* pb = eb + e * CBS_ENTRY_SIZE;
        for (size_t i = 0; i < sizeof kCbsEntryMask; ++i) {
            if (((pa[i] ^ pb[i]) & kCbsEntryMask[i]) != 0) {
                return true;
            }
        }
    }
    return false;
}

}  // namespace

// Orders entries by byte 1, highest first: 9 against 4 gives -1.
int cbs_sort_cmp(const void* a, const void* b)
{
    const uint8_t ka = static_cast<const uint8_t*>(a)[1];
    const uint8_t kb = static_cast<const uint8_t*>(b)[1];
    if (ka == kb) {
        return 0;
    }
    return ka > kb ? -1 : 1;
}

int rkecmp(up_all_t_tag a, up_all_t_tag b, update_request_action_t action)
{
    const uint8_t* ra = reinterpret_cast<const uint8_t*>(&a);
    const uint8_t* rb = reinterpret_cast<const uint8_t*>(&b);
    bool tested = false;
    for (const Compared& c : kCompared) {
        if (c.action != action) {
            continue;
        }
        tested = true;
        if (differs(ra + c.offset, rb + c.offset, c.length, c.mask)) {
            return 1;
        }
    }
    // A section without a row, such as UR_CLIMA, is reported as changed even when both records are
    // identical.
    if (!tested) {
        return 1;
    }
    if (action == UR_CBS && cbsEntriesDiffer(a, b)) {
        return 1;
    }
    return 0;
}

int hardkeycmp(const hard_key_t* a, const hard_key_t* b)
{
    // Two null pointers are equal; one null against a key state is a difference.
    if (a == nullptr || b == nullptr) {
        return a != b ? 1 : 0;
    }
    const uint8_t* ra = reinterpret_cast<const uint8_t*>(a);
    const uint8_t* rb = reinterpret_cast<const uint8_t*>(b);
    for (const HardKeyBit& bit : kHardKeyBits) {
        if (((ra[bit.byte] ^ rb[bit.byte]) & bit.mask) != 0) {
            return 1;
        }
    }
    return 0;
}
