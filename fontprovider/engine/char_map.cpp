/*
 * Resolves a character code by descending through tables in the font image. The selector picks an
 * encoding, the code's upper 16 bits pick a plane in it, and the lower 16 bits are searched among
 * that plane's ranges. Plane directories, range tables and code lists are all found by offsets
 * from the start of the encoding table. In a lookup, whatever cannot be read counts as no glyph,
 * and the context's glyph is written only on a hit.
 */
#include "char_map.h"

namespace zef {

namespace {

constexpr uint32_t kLinearLimit = 9;  // lists and range tables searched in order up to this size

// A count with its top bit set would be negative as a signed number, so it is taken as empty.
bool emptyCount(uint32_t count, uint32_t topBit) { return count == 0 || (count & topBit) != 0; }

// Offset of the code-range table of the plane holding code, or 0.
uint32_t planeRanges(const GlyphRenderContext& ctx, uint32_t selector, uint32_t code)
{
    const FontImage& img = ctx.img;
    const uint32_t table = ctx.hdr.encodingTable;
    uint32_t directory = 0;
    for (uint32_t i = 0; i < ctx.hdr.encodingCount; ++i) {
        uint32_t rec = 0;
        uint32_t id = 0;
        // From 0x20000000 on, 8 * i would wrap in 32 bits and point back into the table.
        if (!addOffset(table, 8 * i, rec) || i >= 0x20000000u || !img.u32(rec, id)) {
            return 0;
        }
        if (id == selector) {
            img.u32(rec + 4, directory);
            break;
        }
    }
    uint32_t dir = 0;
    uint32_t planes = 0;
    if (directory == 0 || !addOffset(table, directory, dir) || !img.u32(dir, planes) ||
        emptyCount(planes, 0x80000000u)) {
        return 0;
    }
    // Planes are keyed by the code with its low half cleared, so 0x1F600 looks for 0x10000.
    const uint32_t key = code & 0xFFFF0000u;
    for (uint32_t i = 0; i < planes; ++i) {
        uint32_t rec = 0;
        uint32_t planeKey = 0;
        uint32_t rangesAt = 0;
        if (i >= 0x10000000u || !addOffset(dir, 4 + 8 * i, rec) || !img.u32(rec, planeKey) ||
            !img.u32(rec + 4, rangesAt)) {
            return 0;
        }
        if (planeKey == key) {
            uint32_t ranges = 0;
            return rangesAt != 0 && addOffset(table, rangesAt, ranges) ? ranges : 0;
        }
    }
    return 0;
}

}  // namespace

bool encodingId(const FontImage& img, const PacHeader& h, uint32_t& result)
{
    uint32_t flags = 0;
    uint32_t plain = 0;
    for (uint32_t i = 0; i < h.encodingCount; ++i) {
        uint32_t rec = 0;
        uint32_t id = 0;
        if (i >= 0x20000000u || !addOffset(h.encodingTable, 8 * i, rec) || !img.u32(rec, id)) {
            return false;
        }
        if ((id & kEncodingFlagBits) != 0) {
            flags |= id & kEncodingFlagBits;
        } else {
            ++plain;
        }
    }
    // Ids 1, 2 and 0x80000003 give the flag 0x80000000 and two plain ones, so the result is
    // 0x80000002.
    result = flags + plain;
    return true;
}

// Lists of more than nine codes are halved and so must ascend; shorter ones are scanned. An
// unreadable entry ends the search as not found.
int search_code_list(const FontImage& img, uint32_t list, uint32_t count, uint32_t code)
{
    if (count <= kLinearLimit) {
        for (uint32_t i = 0; i < count; ++i) {
            uint32_t c = 0;
            if (!img.u16(list + 2 * i, c)) {
                return -1;
            }
            if (c == code) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }
    int lo = 0;
    int hi = static_cast<int>(count) - 1;
    while (lo <= hi) {
        const int mid = lo + (hi - lo) / 2;
        uint32_t c = 0;
        if (!img.u16(list + 2 * static_cast<uint32_t>(mid), c)) {
            return -1;
        }
        if (c == code) {
            return mid;
        }
        if (c < code) {
            lo = mid + 1;
        } else {
            hi = mid - 1;
        }
    }
    return -1;
}

int lookup_code_range(const FontImage& img, uint32_t encodingTable, uint32_t range, uint32_t code,
                      int32_t& glyph)
{
    glyph = -1;
    uint32_t b0 = 0;
    uint32_t b1 = 0;
    uint32_t first = 0;
    uint32_t value = 0;
    if (!img.u8(range, b0) || !img.u8(range + 1, b1) || !img.u16(range + 2, first) ||
        !img.u32(range + 4, value)) {
        return 0;
    }
    // The first two bytes pack a 4-bit type and a 12-bit count: 0x12 and 0x34 give type 1 and
    // 0x234 = 564 codes.
    const uint32_t type = b0 >> 4;
    uint32_t count = ((b0 & 0xF) << 8) | b1;
    // Twelve bits cannot hold 4096, so zero stands for it.
    if (count == 0) {
        count = 4096;
    }
    if (code < first) {
        return 1;
    }
    if (type == 0) {
        if (code >= first + count) {
            return -1;
        }
        // Consecutive codes map to consecutive glyphs: with first 65 and value 10, code 67 gives
        // 12.
        glyph = static_cast<int32_t>(value + (code - first));
        return 0;
    }
    uint32_t list = 0;
    if (!addOffset(encodingTable, value, list)) {
        return 0;
    }
    // Types from 3 up keep a 32-bit first glyph ahead of the codes; types 1 and 2 start with the
    // codes and put one glyph number per code after them.
    const uint32_t codes = type >= 3 ? list + 4 : list;
    if (codes < list) {
        return 0;
    }
    uint32_t lastCode = 0;
    if (!img.u16(codes + 2 * (count - 1), lastCode)) {
        return 0;
    }
    // A list range states no end code, so its last entry decides whether the search must go on to
    // a higher range.
    if (lastCode < code) {
        return -1;
    }
    const int pos = search_code_list(img, codes, count, code);
    if (pos < 0) {
        return 0;
    }
    const uint32_t p = static_cast<uint32_t>(pos);
    uint32_t g = 0;
    bool ok = false;
    if (type == 1) {
        ok = img.u16(codes + 2 * count + 2 * p, g);
    } else if (type == 2) {
        ok = img.u32(codes + 2 * count + 4 * p, g);
    } else {
        ok = img.u32(list, g);
        g += p;
    }
    if (ok) {
        glyph = static_cast<int32_t>(g);
    }
    return 0;
}

int map_char_to_glyph(GlyphRenderContext& ctx, uint32_t selector, uint32_t code)
{
    if (selector == 0) {
        // The code is itself the glyph number here; the second test keeps it within the signed
        // field.
        if (code < ctx.hdr.glyphCount && code <= 0x7FFFFFFFu) {
            ctx.glyph = static_cast<int32_t>(code);
            return 1;
        }
        return 0;
    }
    const uint32_t ranges = planeRanges(ctx, selector, code);
    uint32_t n = 0;
    if (ranges == 0 || !ctx.img.u16(ranges, n) || emptyCount(n, 0x8000u)) {
        return 0;
    }
    const uint32_t code16 = code & 0xFFFF;
    const uint32_t table = ctx.hdr.encodingTable;
    int32_t glyph = -1;
    bool answered = false;
    if (n <= kLinearLimit) {
        for (uint32_t i = 0; i < n && !answered; ++i) {
            const int r = lookup_code_range(ctx.img, table, ranges + 2 + 8 * i, code16, glyph);
            // Ranges ascend by first code, so a code below this one cannot be in a later one.
            if (r == 1) {
                return 0;
            }
            answered = r == 0;
        }
    } else {
        int lo = 0;
        int hi = static_cast<int>(n) - 1;
        while (lo <= hi && !answered) {
            const int mid = lo + (hi - lo) / 2;
            const int r = lookup_code_range(ctx.img, table, ranges + 2 + 8 * static_cast<uint32_t>(mid),
                                            code16, glyph);
            if (r == 1) {
                hi = mid - 1;
            } else if (r == -1) {
                lo = mid + 1;
            } else {
                answered = true;
            }
        }
    }
    // A range can answer and still have no glyph, as when its list skips the code.
    if (!answered || glyph < 0) {
        return 0;
    }
    ctx.glyph = glyph;
    return 1;
}

int findGlyph(GlyphRenderContext& ctx)
{
    const uint32_t selector = ctx.req->encodingSelector;
    const uint32_t codes[2] = {ctx.req->charCode, ctx.req->fallbackCode};
    if (selector <= 0x0FFFFFFFu) {
        for (uint32_t code : codes) {
            if (map_char_to_glyph(ctx, selector, code) == 1) {
                return 0;
            }
        }
        return ZEF_ERR_REQUEST;
    }
    // The low 28 bits name the base encoding, and each flag set above them makes another id that
    // is tried first. Selector 0x90000003 tries 0x80000003, 0x10000003, then 3, all for the
    // character before the fallback.
    const uint32_t base = selector & 0x0FFFFFFFu;
    for (uint32_t code : codes) {
        for (int bit = 31; bit >= 28; --bit) {
            const uint32_t flag = 1u << bit;
            if ((selector & flag) != 0 && map_char_to_glyph(ctx, flag + base, code) == 1) {
                return 0;
            }
        }
        if (map_char_to_glyph(ctx, base, code) == 1) {
            return 0;
        }
    }
    return ZEF_ERR_REQUEST;
}

}  // namespace zef
