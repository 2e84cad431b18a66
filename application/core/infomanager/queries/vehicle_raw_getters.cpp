/*
 * Turns a table of bit-field descriptions into plain functions without arguments, one per row,
 * that extract a value from the vehicle image or the climate-timer store. Compile-time checks
 * first prove that the rows stay in bounds and are sorted by slot; a template then makes one
 * getter per row and collects them in a constant array. A call runs from the getter to its row,
 * then to one or two fields, and reads the currently bound data. Nothing is cached, so adding a
 * plain field needs only a new row in slot order.
 */
#include "vehicle_raw_getters.h"

#include "vehicle_image_layout.h"
#include "vehicle_query_state.h"

#include <array>
#include <utility>

namespace {

// Selects how fieldValue reads a Field, and with it what the offset and shift members mean.
enum class From : uint8_t {
    Image,
    ClimaStore,
};

// Unscoped on purpose of use: the enumerators convert to the integer kept in Field::shift and
// serve as case labels in storeValue.
enum StoreMember : uint8_t {
    STORE_MASK,
    STORE_MINUTE,
    STORE_HOUR,
    STORE_ACTIVE,
};

// A run of image bytes read big-endian, then bits [shift, shift + width) of
// it; for the climate-timer store, offset is the entry and shift the member.
struct Field {
    From from;
    // Counted from the start of the whole image, not of a section, so the vehicle type is at 42
    // although it is byte 3 of the configuration.
    uint16_t offset;
    // At most 4, because fieldValue gathers the bytes in a 32-bit value. Store fields have 0 here,
    // as they read no image bytes.
    uint8_t bytes;
    uint8_t shift;
    uint8_t width;
};

// One getter's recipe. The second field exists for values that straddle a byte boundary without
// filling both bytes.
struct RawRow {
    int slot;
    const char* name;
    Field hi;
    Field lo;  // width 0: the value is hi alone; else (hi << lo.width) | lo
};

// Describes count bits of a single byte, starting at bit lo, where bit 0 is the least significant.
// lo + count must not exceed 8, since only one byte is loaded. For example, bitsOf(12, 4, 2) on a
// byte of 0x6A gives 2.
constexpr Field bitsOf(uint16_t byte, uint8_t lo, uint8_t count)
{
    return {From::Image, byte, 1, lo, count};
}

constexpr Field bitOf(uint16_t byte, uint8_t n)
{
    return bitsOf(byte, n, 1);
}

constexpr Field byteAt(uint16_t byte)
{
    return bitsOf(byte, 0, 8);
}

// Takes whole bytes, so the width follows from the count: 2 bytes give 16 bits and 4 give 32, the
// case for which mask needs its special branch.
constexpr Field bigEndian(uint16_t first, uint8_t count)
{
    return {From::Image, first, count, 0, static_cast<uint8_t>(8 * count)};
}

// The store keeps minutes and hours as 32-bit values; the getters give their
// low 16 bits.
constexpr Field store(uint16_t entry, StoreMember m)
{
    // bytes stays 0 because storeValue picks a struct member by name and never uses a byte
    // position. The width is not applied there either; it records the size of the result.
    return {From::ClimaStore, entry, 0, static_cast<uint8_t>(m),
            static_cast<uint8_t>(m == STORE_MINUTE || m == STORE_HOUR ? 16 : 8)};
}

// Marks an unused low half through its zero width. Its zero offset and byte count also let it pass
// rowsFitTheImage.
constexpr Field kNone = {From::Image, 0, 0, 0, 0};

// Rows must stay in ascending slot order, which is not always byte order: slot 284 reads byte 34
// after slot 283 reads byte 37. Two-part rows put the more significant bits first. With bytes 13
// to 15 holding 0x12, 0x34 and 0x56, slot 266 gives 0x123 (291) and slot 267 gives 0x456 (1110),
// sharing the middle byte.
constexpr RawRow kRows[] = {
    // Central locking.
    {238, "get_cl_hour", bitsOf(0, 3, 5), kNone},
    {239, "get_cl_light_bit2", bitOf(0, 2), kNone},
    {240, "get_cl_light_bit0", bitOf(0, 0), kNone},
    {241, "get_cl_light_bit1", bitOf(0, 1), kNone},
    {242, "get_cl_b1_hi", bitsOf(1, 4, 4), kNone},
    {243, "get_cl_b1_lo", bitsOf(1, 0, 4), kNone},
    {244, "get_cl_b2", byteAt(2), kNone},
    {245, "get_cl_lock_state", bitsOf(3, 4, 4), kNone},
    {246, "get_cl_month", bitsOf(3, 0, 4), kNone},
    {247, "get_cl_b4_bit7", bitOf(4, 7), kNone},
    {248, "get_cl_b4_bit6", bitOf(4, 6), kNone},
    {249, "get_cl_b4_bit5", bitOf(4, 5), kNone},
    {250, "get_cl_day", bitsOf(4, 0, 5), kNone},
    {251, "get_cl_b5_bit6", bitOf(5, 6), kNone},
    {252, "get_cl_second", bitsOf(5, 0, 6), kNone},
    {253, "get_cl_b6_hi2", bitsOf(6, 6, 2), kNone},
    {254, "get_cl_minute", bitsOf(6, 0, 6), kNone},
    {255, "get_cl_b7_bit7", bitOf(7, 7), kNone},
    {256, "get_cl_b7_bit6", bitOf(7, 6), kNone},
    {257, "get_cl_b7_bit5", bitOf(7, 5), kNone},
    {258, "get_cl_b7_bit4", bitOf(7, 4), kNone},
    {259, "get_cl_b7_bit3", bitOf(7, 3), kNone},
    {260, "get_cl_b7_bit2", bitOf(7, 2), kNone},
    {261, "get_cl_b7_bit1", bitOf(7, 1), kNone},
    {262, "get_cl_b7_bit0", bitOf(7, 0), kNone},
    // Range.
    {263, "get_range_b12_hi2", bitsOf(12, 6, 2), kNone},
    {264, "get_range_charging_mode", bitsOf(12, 4, 2), kNone},
    {265, "get_range_b12_lo", bitsOf(12, 0, 4), kNone},
    {266, "get_range_electric_raw", byteAt(13), bitsOf(14, 4, 4)},
    {267, "get_range_raw", bitsOf(14, 0, 4), byteAt(15)},
    {268, "get_range_fuel_raw", byteAt(16), kNone},
    {269, "get_range_word", bigEndian(17, 2), kNone},
    {270, "get_range_soc_raw", byteAt(19), kNone},
    // Climate.
    {271, "get_clima_b29_bits6_7", bitsOf(29, 6, 2), kNone},
    {272, "get_clima_b29_bits4_5", bitsOf(29, 4, 2), kNone},
    {273, "get_clima_b29_bits2_3", bitsOf(29, 2, 2), kNone},
    {274, "get_clima_b29_bits0_1", bitsOf(29, 0, 2), kNone},
    {275, "get_clima_b30", byteAt(30), kNone},
    {276, "get_clima_b31", byteAt(31), kNone},
    {277, "get_clima_b32_hi3", bitsOf(32, 5, 3), kNone},
    {278, "get_clima_b32_lo5", bitsOf(32, 0, 5), kNone},
    {279, "get_clima_b35_hi", bitsOf(35, 4, 4), kNone},
    {280, "get_clima_b35_bits2_3", bitsOf(35, 2, 2), kNone},
    {281, "get_clima_b35_bits0_1", bitsOf(35, 0, 2), kNone},
    {282, "get_clima_msg_minute", byteAt(36), kNone},
    {283, "get_clima_msg_hour", byteAt(37), kNone},
    {284, "get_clima_timer_id", byteAt(34), kNone},
    {285, "get_clima_timer_active", bitsOf(38, 4, 2), kNone},
    {286, "get_clima_b38_lo", bitsOf(38, 0, 4), kNone},
    {287, "get_clima_b28_bits2_3", bitsOf(28, 2, 2), kNone},
    {288, "get_clima_b28_bits0_1", bitsOf(28, 0, 2), kNone},
    // Climate-timer store, timer ids 4 to 7.
    {289, "get_clima_store1_mask", store(0, STORE_MASK), kNone},
    {290, "get_clima_store1_minute", store(0, STORE_MINUTE), kNone},
    {291, "get_clima_store1_hour", store(0, STORE_HOUR), kNone},
    {292, "get_clima_store1_active", store(0, STORE_ACTIVE), kNone},
    {293, "get_clima_store2_mask", store(1, STORE_MASK), kNone},
    {294, "get_clima_store2_minute", store(1, STORE_MINUTE), kNone},
    {295, "get_clima_store2_hour", store(1, STORE_HOUR), kNone},
    {296, "get_clima_store2_active", store(1, STORE_ACTIVE), kNone},
    {297, "get_clima_store3_mask", store(2, STORE_MASK), kNone},
    {298, "get_clima_store3_minute", store(2, STORE_MINUTE), kNone},
    {299, "get_clima_store3_hour", store(2, STORE_HOUR), kNone},
    {300, "get_clima_store3_active", store(2, STORE_ACTIVE), kNone},
    {301, "get_clima_store4_mask", store(3, STORE_MASK), kNone},
    {302, "get_clima_store4_minute", store(3, STORE_MINUTE), kNone},
    {303, "get_clima_store4_hour", store(3, STORE_HOUR), kNone},
    {304, "get_clima_store4_active", store(3, STORE_ACTIVE), kNone},
    // Configuration.
    {305, "get_config_b39", byteAt(39), kNone},
    {306, "get_config_b40_hi", bitsOf(40, 4, 4), kNone},
    {307, "get_config_motor_type", bitsOf(40, 0, 4), kNone},
    {308, "get_config_b41", byteAt(41), kNone},
    {309, "get_config_vehicle_type", byteAt(42), kNone},
    {310, "get_config_word", bigEndian(43, 4), kNone},
    // Coordinates.
    {311, "get_msg40_word0", bigEndian(238, 4), kNone},
    {312, "get_msg40_word1", bigEndian(242, 4), kNone},
    {313, "get_msg40_word2", bigEndian(246, 4), kNone},
    // Vehicle values.
    {314, "get_msg45_b250_24", bigEndian(250, 3), kNone},
    {315, "get_msg45_b253", byteAt(253), kNone},
    {316, "get_msg45_w254", bigEndian(254, 2), kNone},
    {317, "get_msg45_b256", byteAt(256), kNone},
    {318, "get_msg45_b257", byteAt(257), kNone},
    {319, "get_msg45_b258", byteAt(258), kNone},
    {320, "get_msg45_b259", byteAt(259), kNone},
    {321, "get_msg45_b260", byteAt(260), kNone},
    {322, "get_msg45_year", bigEndian(261, 2), kNone},
    // Coding.
    {323, "get_coding_b8_bit4", bitOf(8, 4), kNone},
    {324, "get_coding_date_format_id", bitsOf(8, 0, 4), kNone},
    {325, "get_coding_b9_hi2", bitsOf(9, 6, 2), kNone},
    {326, "get_coding_time_format_id", bitsOf(9, 4, 2), kNone},
    {327, "get_coding_b9_bits2_3", bitsOf(9, 2, 2), kNone},
    {328, "get_coding_b9_bits0_1", bitsOf(9, 0, 2), kNone},
    {329, "get_coding_language", byteAt(10), kNone},
    {330, "get_coding_b11_hi2", bitsOf(11, 6, 2), kNone},
    {331, "get_coding_b11_bit5", bitOf(11, 5), kNone},
    {332, "get_coding_b11_bit4", bitOf(11, 4), kNone},
    {333, "get_coding_b11_bit3", bitOf(11, 3), kNone},
    {334, "get_coding_rcp_bit", bitOf(11, 2), kNone},
    {335, "get_coding_b11_bit1", bitOf(11, 1), kNone},
    {336, "get_coding_b11_bit0", bitOf(11, 0), kNone},
    // Alarm system.
    {337, "get_dwa_tilt_sensor_state", bitsOf(395, 5, 2), kNone},
    {338, "get_dwa_alarm_state", bitsOf(395, 3, 2), kNone},
    {339, "get_dwa_sensor_id", bitsOf(395, 0, 3), bitsOf(396, 5, 3)},
    {340, "get_dwa_value_a", bitsOf(396, 1, 4), kNone},
    {341, "get_dwa_value_b", bitOf(396, 0), bitsOf(397, 3, 5)},
    {342, "get_dwa_minute", bitsOf(397, 0, 3), bitsOf(398, 5, 3)},
    {343, "get_dwa_hour", bitsOf(398, 0, 5), kNone},
    // Remote-control parking.
    {344, "get_rcp_b389_hi", bitsOf(389, 4, 4), kNone},
    {345, "get_rcp_b389_lo", bitsOf(389, 0, 4), kNone},
    {346, "get_rcp_b390_hi", bitsOf(390, 4, 4), kNone},
    {347, "get_rcp_b390_lo", bitsOf(390, 0, 4), kNone},
    {348, "get_rcp_st_conn", bitsOf(391, 4, 4), kNone},
    {349, "get_rcp_b391_lo", bitsOf(391, 0, 4), kNone},
    {350, "get_rcp_text_id", byteAt(392), kNone},
    // Tyres.
    {351, "get_msg15_b20", byteAt(20), kNone},
    {352, "get_msg15_b21", byteAt(21), kNone},
    {353, "get_msg15_b22", byteAt(22), kNone},
    {354, "get_msg15_b23", byteAt(23), kNone},
    {355, "get_msg15_b24", byteAt(24), kNone},
    {356, "get_msg15_b25", byteAt(25), kNone},
    {357, "get_msg15_b26", byteAt(26), kNone},
    {358, "get_msg15_b27", byteAt(27), kNone},
    // CCM.
    {359, "get_msg30_b47", byteAt(47), kNone},
    // Identification.
    {364, "get_msgCA_bit0", bitOf(399, 0), kNone},
};

constexpr size_t kRowCount = sizeof kRows / sizeof kRows[0];

// Evaluated by the static_assert below, so a row that reaches past the record or the timer store
// stops the build. This is what lets fieldValue and storeValue index without checks at run time.
constexpr bool rowsFitTheImage()
{
    for (const RawRow& r : kRows) {
        for (const Field& f : {r.hi, r.lo}) {
            // The end is exclusive, so a field may finish exactly on the last image byte. The sum
            // is computed as int and cannot wrap at 16 bits.
            if (f.from == From::Image && f.offset + f.bytes > vq::kImageSize) {
                return false;
            }
            if (f.from == From::ClimaStore && f.offset >= CLIMA_TIMER_STORE_ENTRIES) {
                return false;
            }
        }
    }
    return true;
}
static_assert(rowsFitTheImage(), "every field lies inside the image or the timer store");

// The strict comparison rejects duplicates as well as disorder. Without it, a repeated slot would
// leave the later row unreachable through vehicle_raw_getter, which stops at the first match.
constexpr bool rowsInSlotOrder()
{
    for (size_t i = 1; i < kRowCount; ++i) {
        if (kRows[i].slot <= kRows[i - 1].slot) {
            return false;
        }
    }
    return true;
}
static_assert(rowsInSlotOrder(), "rows are sorted by slot, each slot once");

uint32_t mask(uint8_t width)
{
    // Shifting a 32-bit value by 32 is undefined in C++, so full width is handled apart. Smaller
    // widths use the subtraction: width 4 gives 16 - 1 = 0x0F.
    return width >= 32 ? 0xFFFFFFFFu : (1u << width) - 1u;
}

// Reads one member of a timer entry. The offset is the entry index, already proved to be below
// CLIMA_TIMER_STORE_ENTRIES at compile time.
uint32_t storeValue(const Field& f)
{
    const ClimaTimerStoreEntry& e = vq::climaTimer(f.offset);
    constexpr uint32_t kLow16 = 0xFFFF;
    // For store fields, shift holds a StoreMember and is not a bit count.
    switch (f.shift) {
    case STORE_MASK:
        return e.mask;
    case STORE_MINUTE:
        return e.minute & kLow16;
    case STORE_HOUR:
        return e.hour & kLow16;
    // Covers STORE_ACTIVE, the one member left, and gives the function a return on every path.
    default:
        return e.active;
    }
}

// Reads one half of a row as an unsigned number aligned to bit 0.
uint32_t fieldValue(const Field& f)
{
    // Must come before the image read, because a store field's offset is an entry index and would
    // otherwise be taken as a byte position.
    if (f.from == From::ClimaStore) {
        return storeValue(f);
    }
    // The pointer is loaded once per field, so the bytes of one field come from the same bound
    // image even if a bind happens meanwhile.
    const uint8_t* p = vq::image() + f.offset;
    uint32_t v = 0;
    for (uint8_t i = 0; i < f.bytes; ++i) {
        // Each step moves the earlier bytes up by 8, so the first byte ends up most significant:
        // 0x07 then 0xE8 gives 0x07E8, or 2024.
        v = v << 8 | p[i];
    }
    return (v >> f.shift) & mask(f.width);
}

// Joins the two halves of a row, with hi above lo.
uint32_t rowValue(const RawRow& r)
{
    const uint32_t hi = fieldValue(r.hi);
    // Most rows end here. Returning early avoids a second image access for kNone.
    if (r.lo.width == 0) {
        return hi;
    }
    // The shift makes room for exactly the bits of lo. For slot 342, 3 bits of 5 above 3 bits of 2
    // give 5 * 8 + 2 = 42.
    return hi << r.lo.width | fieldValue(r.lo);
}

// The row index is a template argument, which gives every row its own function with the plain
// VehicleRawGetterFn signature; a function pointer could not carry the index otherwise.
template <size_t I>
uint32_t rawGetter()
{
    return rowValue(kRows[I]);
}

// Expands the index sequence into one array element per row, copying slot and name and taking the
// address of the matching rawGetter. The array therefore has the same order and length as kRows.
template <size_t... I>
constexpr auto makeGetters(std::index_sequence<I...>)
{
    return std::array<VehicleRawGetter, sizeof...(I)>{{{kRows[I].slot, kRows[I].name, &rawGetter<I>}...}};
}

// Built at compile time, so it can be used during the start-up of other static objects.
constexpr auto kGetters = makeGetters(std::make_index_sequence<kRowCount>{});

}  // namespace

// The array has static storage: the caller must not free it, and the pointer stays valid for the
// whole run. count may be null when the length is not wanted.
const VehicleRawGetter* vehicle_raw_getters(size_t* count)
{
    if (count != nullptr) {
        *count = kGetters.size();
    }
    return kGetters.data();
}

VehicleRawGetterFn vehicle_raw_getter(int slot)
{
    // Compares slot numbers instead of computing an index, because the slots have a gap: 359 is
    // followed by 364. Slots 360 to 363 therefore fall through to nullptr.
    for (const VehicleRawGetter& g : kGetters) {
        if (g.slot == slot) {
            return g.fn;
        }
    }
    return nullptr;
}
