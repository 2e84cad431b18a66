// Service items (CBS) by id, and the indexed raw getters of the service and
// CCM sections.
#include "vehicle_queries.h"

#include "rke_assistor.h"
#include "rke_bits.h"
#include "rke_cbs_decoders.h"
#include "vehicle_image_layout.h"
#include "vehicle_query_state.h"

#include "logging.h"

namespace {

constexpr uint32_t kNegativeDistance = 128;
constexpr uint32_t kOverdueValue = 192;
constexpr uint32_t kDueYearBase = 2000;

// Only the first 13 of the 14 service entries are reachable by index.
constexpr int kLastDetailEntry = 13;
// Byte indexes within an entry start at 0, entry indexes at 1.
constexpr int kLastDetailByte = 8;
constexpr int kLastHeaderByte = CBS_HEAD_SIZE - 1;
constexpr int kCcmPairs = 10;

const uint8_t* cbs()
{
    // Start of the service section; the decoders get this pointer, not the start of the image.
    return vq::image() + vq::kCbsOffset;
}

uint32_t bigEndian16(size_t offset)
{
    const uint8_t* p = vq::image() + offset;
    // High byte first: 0x01 and 0x2C give 300.
    return static_cast<uint32_t>(p[0]) << 8 | p[1];
}

}  // namespace

float rke_get_cbs_distance(int id)
{
    return convert_mileage(static_cast<int>(g_rke_assistor.rke_decode_cbs_distance(cbs(), id)));
}

uint32_t rke_is_cbs_distance_negative(int id)
{
    return g_rke_assistor.rke_decode_cbs_distance_sign(cbs(), id) == kNegativeDistance;
}

uint32_t rke_is_cbs_value_192(int id)
{
    return g_rke_assistor.rke_decode_cbs_value(cbs(), id) == kOverdueValue;
}

uint32_t rke_get_cbs_unit_scale(int id)
{
    return g_rke_assistor.rke_decode_cbs_unit_scale(cbs(), id);
}

uint32_t rke_get_cbs_due_year(int id)
{
    const uint32_t y = g_rke_assistor.rke_decode_cbs_due_year(cbs(), id);
    // RKE_NONE is caught before the base is added, so a missing year reads as 0; a decoded 24
    // gives 2024.
    return y == RKE_NONE ? 0 : y + kDueYearBase;
}

uint32_t rke_get_cbs_due_month(int id)
{
    const uint32_t m = g_rke_assistor.rke_decode_cbs_due_month(cbs(), id);
    // Turns RKE_NONE into 0, which is no calendar month, to match the missing year above.
    return m == RKE_NONE ? 0 : m;
}

uint32_t rke_get_cbs_flag_bit7(int id)
{
    return g_rke_assistor.rke_decode_cbs_flag_bit7(cbs(), id);
}

uint32_t rke_get_cbs_flag_bit6(int id)
{
    return g_rke_assistor.rke_decode_cbs_flag_bit6(cbs(), id);
}

uint32_t rke_get_cbs_kind(int id)
{
    return g_rke_assistor.rke_decode_cbs_kind(cbs(), id);
}

uint32_t rke_get_cbs_status(int id)
{
    return g_rke_assistor.rke_decode_cbs_status(cbs(), id);
}

uint32_t rke_get_cbs_total_status()
{
    return g_rke_assistor.rke_decode_cbs_total_status(cbs());
}

uint32_t get_msg30_pair_first(int i)
{
    if (i < 1 || i > kCcmPairs) {
        return RKE_NONE;
    }
    // Pairs lie 4 bytes apart, counted from 1: pair 1 starts at image byte 48, pair 10 at byte 84.
    return bigEndian16(static_cast<size_t>(4 * i + 44));
}

uint32_t get_msg30_pair_second(int i)
{
    if (i < 1 || i > kCcmPairs) {
        return RKE_NONE;
    }
    // The second value follows the first by two bytes, so pair 1 reads bytes 50 and 51.
    return bigEndian16(static_cast<size_t>(4 * i + 46));
}

uint32_t get_cbs_cbs_header_xx(int xx)
{
    if (xx < 0 || xx > kLastHeaderByte) {
        log_warn(LOG_MODULE_INFO_MANAGER, "[%s]RKE Wrong cbs header", __func__);
        return RKE_NONE;
    }
    return cbs()[xx];
}

uint32_t get_cbs_cbs_detail_xx_byte_yy(int xx, int yy)
{
    // Both indexes are checked before returning, so a call with two wrong indexes logs both
    // warnings.
    bool valid = true;
    if (xx < 1 || xx > kLastDetailEntry) {
        log_warn(LOG_MODULE_INFO_MANAGER, "[%s]RKE Wrong cbs detail", __func__);
        valid = false;
    }
    if (yy < 0 || yy > kLastDetailByte) {
        log_warn(LOG_MODULE_INFO_MANAGER, "[%s]RKE Wrong cbs byte", __func__);
        valid = false;
    }
    if (!valid) {
        return RKE_NONE;
    }
    // Entries follow the header without a gap. xx = 1, yy = 0 is the first byte after the header;
    // xx = 2, yy = 3 lies one entry and three bytes further on.
    return cbs()[CBS_HEAD_SIZE + CBS_ENTRY_SIZE * (xx - 1) + yy];
}
