/*
 * Looks up service items by id in a section made of a header followed by fixed-size entries, and
 * extracts bit fields from the match. The single-field decoders go through one shared lookup that
 * yields RKE_NONE when no entry has the id. Status works differently: it scans the entries itself
 * and gives 0 when nothing applies, and the total status combines two such results. The code keeps
 * no state and relies on the caller for a complete section.
 */
#include "rke_cbs_decoders.h"

#include "rke_bits.h"

using rke::bit;
using rke::bits;

namespace {

// Only these items carry a meaningful raw value in their distance byte.
constexpr int kValueIds[] = {1, 2, 6, 35};

// Indexed by the two-bit scale field, whose range 0 to 3 matches the four elements.
constexpr uint32_t kUnitScales[4] = {10, 100, 1000, 10000};

constexpr uint32_t kOverdueValue = 192;
constexpr int kTotalIds[] = {17, 100};

const uint8_t* entryAt(const uint8_t* cbs, int index)
{
    return cbs + CBS_HEAD_SIZE + index * CBS_ENTRY_SIZE;
}

// The first entry with the id wins, so later duplicates are invisible to the single-field
// decoders.
const uint8_t* findEntry(const uint8_t* cbs, int id)
{
    for (int i = 0; i < CBS_ENTRY_COUNT; ++i) {
        const uint8_t* e = entryAt(cbs, i);
        if (e[1] == id) {
            return e;
        }
    }
    return nullptr;
}

bool carriesValue(int id)
{
    for (int v : kValueIds) {
        if (v == id) {
            return true;
        }
    }
    return false;
}

// The id is needed only for the value field, where it decides whether the byte has a meaning.
uint32_t entryField(const uint8_t* e, int id, int field)
{
    switch (field) {
    case CBS_FIELD_DUE_YEAR:
        return bits(e[5], 0, 6);
    case CBS_FIELD_DUE_MONTH:
        return bits(e[6], 4, 4);
    case CBS_FIELD_DISTANCE:
        // Magnitude of a two's-complement byte: 0x0A gives 10, 0xF6 (-10) gives 256 - 246 = 10,
        // and 0x80 gives 128. The sign is a separate field.
        return e[2] < 128 ? e[2] : 256u - e[2];
    case CBS_FIELD_UNIT_SCALE:
        return bits(e[0], 4, 2);
    case CBS_FIELD_DISTANCE_SIGN:
        return e[2] & 0x80u;
    case CBS_FIELD_VALUE:
        // Same byte as the distance, but unsigned and unconverted: 192 stays 192 here, while the
        // distance field reads it as 64.
        return carriesValue(id) ? e[2] : RKE_NONE;
    case CBS_FIELD_FLAG_BIT7:
        return bit(e[0], 7) ? 1 : 0;
    case CBS_FIELD_FLAG_BIT6:
        return bit(e[0], 6) ? 1 : 0;
    case CBS_FIELD_KIND:
        return bits(e[0], 0, 2);
    default:
        return RKE_NONE;
    }
}

}  // namespace

uint32_t get_cbs_entry_field(const uint8_t* cbs, int id, int field)
{
    const uint8_t* e = findEntry(cbs, id);
    return e == nullptr ? RKE_NONE : entryField(e, id, field);
}

uint32_t rke_decode_cbs_flag_bit7(const uint8_t* cbs, int id)
{
    return get_cbs_entry_field(cbs, id, CBS_FIELD_FLAG_BIT7);
}

uint32_t rke_decode_cbs_flag_bit6(const uint8_t* cbs, int id)
{
    return get_cbs_entry_field(cbs, id, CBS_FIELD_FLAG_BIT6);
}

uint32_t rke_decode_cbs_kind(const uint8_t* cbs, int id)
{
    return get_cbs_entry_field(cbs, id, CBS_FIELD_KIND);
}

uint32_t rke_decode_cbs_unit_scale(const uint8_t* cbs, int id)
{
    const uint32_t s = get_cbs_entry_field(cbs, id, CBS_FIELD_UNIT_SCALE);
    // The absent case must be tested first, since RKE_NONE would index far outside the table. A
    // field of 2 gives 1000.
    return s == RKE_NONE ? RKE_NONE : kUnitScales[s];
}

uint32_t rke_decode_cbs_distance(const uint8_t* cbs, int id)
{
    return get_cbs_entry_field(cbs, id, CBS_FIELD_DISTANCE);
}

uint32_t rke_decode_cbs_distance_sign(const uint8_t* cbs, int id)
{
    return get_cbs_entry_field(cbs, id, CBS_FIELD_DISTANCE_SIGN);
}

uint32_t rke_decode_cbs_value(const uint8_t* cbs, int id)
{
    return get_cbs_entry_field(cbs, id, CBS_FIELD_VALUE);
}

uint32_t rke_decode_cbs_due_year(const uint8_t* cbs, int id)
{
    return get_cbs_entry_field(cbs, id, CBS_FIELD_DUE_YEAR);
}

uint32_t rke_decode_cbs_due_month(const uint8_t* cbs, int id)
{
    return get_cbs_entry_field(cbs, id, CBS_FIELD_DUE_MONTH);
}

// A raw value of 192 takes priority and gives 3 whatever the entry's status bits say.
uint32_t rke_decode_cbs_status(const uint8_t* cbs, int id)
{
    if (get_cbs_entry_field(cbs, id, CBS_FIELD_VALUE) == kOverdueValue) {
        return 3;
    }
    // Goes on past the first match, unlike findEntry: with two entries for one id holding status 0
    // and 2, the result is 2. Status bits of 0 or 3 are skipped.
    for (int i = 0; i < CBS_ENTRY_COUNT; ++i) {
        const uint8_t* e = entryAt(cbs, i);
        if (e[1] != id) {
            continue;
        }
        const uint32_t status = bits(e[0], 2, 2);
        if (status == 1 || status == 2) {
            return status;
        }
    }
    return 0;
}

uint32_t rke_decode_cbs_total_status(const uint8_t* cbs)
{
    const uint32_t a = rke_decode_cbs_status(cbs, kTotalIds[0]);
    const uint32_t b = rke_decode_cbs_status(cbs, kTotalIds[1]);
    // Order of precedence, not of size: 2 outranks 1, so results of 1 and 2 give 2.
    constexpr uint32_t kPrecedence[] = {2, 1, 3};
    for (uint32_t s : kPrecedence) {
        if (a == s || b == s) {
            return s;
        }
    }
    return 0;
}
