/*
 * Turns a record number into a position in the image. An index holds either plain 32-bit offsets
 * or, in the segmented form, 16-bit offsets preceded by a list of boundaries that supplies the
 * missing high part. recordPosition checks the number, looks up the offset and adds the area's
 * start.
 */
#include "record_index.h"

namespace zef {

namespace {

// Number of segment boundaries <= record: halving while more than three
// remain, then one at a time.
bool segmentOf(const FontImage& img, uint32_t bounds, uint32_t count, uint32_t record, uint32_t& segment)
{
    uint32_t lo = 0;  // boundaries [0, lo) are <= record
    uint32_t hi = count;
    // Needs ascending boundaries. An equal boundary counts as passed: with 10, 20, 30, record 20
    // gives segment 2.
    while (hi - lo > 3) {
        const uint32_t mid = lo + (hi - lo) / 2;
        uint32_t b = 0;
        if (!img.u16(bounds + 2 * mid, b)) {
            return false;
        }
        if (b <= record) {
            lo = mid + 1;
        } else {
            hi = mid;
        }
    }
    while (lo < hi) {
        uint32_t b = 0;
        if (!img.u16(bounds + 2 * lo, b)) {
            return false;
        }
        if (b > record) {
            break;
        }
        ++lo;
    }
    segment = lo;
    return true;
}

}  // namespace

bool glyph_record_offset(const FontImage& img, uint32_t index, uint32_t record, uint32_t indexFormat,
                         uint32_t& offset)
{
    offset = 0;
    // Record 0 has no index entry, so entries start at record 1 and are addressed by record - 1.
    if (record == 0) {
        return true;
    }
    if (indexFormat == 0) {
        uint32_t at = 0;
        // The limit on record keeps 4 * (record - 1) from wrapping in 32 bits.
        return record <= 0x3FFFFFFFu && addOffset(index, 4 * (record - 1), at) && img.u32(at, offset);
    }
    uint32_t bounds = 0;
    if (!img.u16(index, bounds)) {
        return false;
    }
    uint32_t segment = 0;
    if (!segmentOf(img, index + 2, bounds, record, segment)) {
        return false;
    }
    uint32_t at = 0;
    uint32_t entry = 0;
    // The entries follow the boundary count and the boundaries: with 2 boundaries, record 5 is
    // read at index + 14.
    if (record > 0x3FFFFFFFu || !addOffset(index, 2 + 2 * bounds + 2 * (record - 1), at) || !img.u16(at, entry)) {
        return false;
    }
    // Entry 16 in segment 2 gives 131088.
    offset = entry + 65536u * segment;
    return true;
}

bool recordPosition(const FontImage& img, uint32_t index, uint32_t area, uint32_t count, uint32_t record,
                    uint32_t indexFormat, uint32_t& position)
{
    uint32_t offset = 0;
    // Only the record's first byte is known to lie in the image; its length is not checked here.
    return record < count && glyph_record_offset(img, index, record, indexFormat, offset) &&
           addOffset(area, offset, position) && img.has(position, 1);
}

}  // namespace zef
