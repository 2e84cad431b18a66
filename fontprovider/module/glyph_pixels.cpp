// One rule per pixel format, plain and premultiplied. Pixel memory is the
// target's own byte order: 16- and 32-bit pixels are stored as native words
// (copied, so the cache row needs no alignment); the 24-bit format is laid
// out low byte first.
#include "glyph_pixels.h"

#include <string.h>

namespace {

using Rule = uint32_t (*)(uint32_t v);

struct FormatRules {
    int bytes;  // per pixel; 0 for the packed sub-byte formats
    Rule plain;
    Rule premultiplied;
};

constexpr uint32_t white5(uint32_t v) { return v >> 3; }

// Zero coverage is transparent black in every premultiplied format; the
// cache's memory is not cleared, so it is always written.
constexpr FormatRules kRules[ZEF_PF_COUNT] = {
    /* A8 */ {1, [](uint32_t v) { return v; }, [](uint32_t v) { return v; }},
    /* ARGB1555 */
    {2, [](uint32_t v) { return ((v >> 7) << 15) | 0x7FFFu; },
     [](uint32_t v) { return ((v >> 7) << 15) | (white5(v) << 10) | (white5(v) << 5) | white5(v); }},
    /* RGBA5551 */
    {2, [](uint32_t v) { return 0xFFFEu | (v >> 7); },
     [](uint32_t v) { return (white5(v) << 11) | (white5(v) << 6) | (white5(v) << 1) | (v >> 7); }},
    /* ARGB2554 */
    {2, [](uint32_t v) { return ((v >> 6) << 14) | 0x3FFFu; }, [](uint32_t v) { return ((v >> 6) << 14) | 0x3FFFu; }},
    /* ARGB4444 */
    {2, [](uint32_t v) { return ((v >> 4) << 12) | 0x0FFFu; }, [](uint32_t v) { return (v >> 4) * 0x1111u; }},
    /* RGBA4444 */
    {2, [](uint32_t v) { return 0xFFF0u | (v >> 4); }, [](uint32_t v) { return (v >> 4) * 0x1111u; }},
    /* ARGB8565 */
    {3, [](uint32_t v) { return (v << 16) + 0xFFFFu; },
     [](uint32_t v) { return (v << 16) + ((v >> 3) << 11) + ((v >> 2) << 5) + (v >> 3); }},
    /* ARGB */
    {4, [](uint32_t v) { return (v << 24) + 0xFFFFFFu; }, [](uint32_t v) { return v * 0x01010101u; }},
    /* AiRGB */
    {4, [](uint32_t v) { return ((255 - v) << 24) + 0xFFFFFFu; }, [](uint32_t v) { return ((255 - v) << 24) + 0xFFFFFFu; }},
    /* A4, A1, A1_LSB, LUT2: packed below */
    {0, nullptr, nullptr},
    {0, nullptr, nullptr},
    {0, nullptr, nullptr},
    {0, nullptr, nullptr},
};

// Packed formats: pixels per byte, bits each, and whether the first pixel
// takes the high bits.
struct Packing {
    int perByte;
    int bits;
    bool firstHigh;
};

Packing packingOf(ZefPixelFormat f)
{
    switch (f) {
    case ZEF_PF_A4:
        return {2, 4, true};
    case ZEF_PF_A1:
        return {8, 1, true};
    case ZEF_PF_A1_LSB:
        return {8, 1, false};
    default:
        return {4, 2, true};
    }
}

}  // namespace

namespace {

// One rule over a whole row, the rule inlined into the loop (the hook's hot
// path: every glyph of DirectFB's cache passes through here).
template <int Bytes, typename RuleFn>
void convertWords(RuleFn rule, const uint8_t* coverage, int count, int width, uint8_t* dst)
{
    const int n = count < width ? count : width;
    const uint32_t zero = rule(0u);
    for (int x = 0; x < width; ++x) {
        const uint32_t p = x < n ? rule(coverage[x]) : zero;
        uint8_t* out = dst + x * Bytes;
        if (Bytes == 1) {
            *out = static_cast<uint8_t>(p);
        } else if (Bytes == 2) {
            const uint16_t w = static_cast<uint16_t>(p);
            memcpy(out, &w, 2);
        } else if (Bytes == 3) {
            out[0] = static_cast<uint8_t>(p);
            out[1] = static_cast<uint8_t>(p >> 8);
            out[2] = static_cast<uint8_t>(p >> 16);
        } else {
            memcpy(out, &p, 4);
        }
    }
}

template <int Bytes>
void convertRule(const FormatRules& r, bool premultiplied, const uint8_t* coverage, int count, int width,
                 uint8_t* dst)
{
    convertWords<Bytes>(premultiplied ? r.premultiplied : r.plain, coverage, count, width, dst);
}

}  // namespace

extern "C" void zef_convert_row(ZefPixelFormat format, int premultiplied, const uint8_t* coverage, int count,
                                int width, uint8_t* dst)
{
    if (format < 0 || format >= ZEF_PF_COUNT || width <= 0) {
        return;
    }
    if (count < 0) {
        count = 0;
    }
    auto valueAt = [&](int x) -> uint32_t { return x < count ? coverage[x] : 0u; };
    const FormatRules& r = kRules[format];
    switch (format) {
    case ZEF_PF_A8: {
        // The coverage as it stands, zeros beyond it.
        const int n = count < width ? count : width;
        memcpy(dst, coverage, static_cast<size_t>(n));
        memset(dst + n, 0, static_cast<size_t>(width - n));
        return;
    }
    case ZEF_PF_ARGB:
        if (premultiplied) {
            convertWords<4>([](uint32_t v) { return v * 0x01010101u; }, coverage, count, width, dst);
        } else {
            convertWords<4>([](uint32_t v) { return (v << 24) + 0xFFFFFFu; }, coverage, count, width, dst);
        }
        return;
    default:
        break;
    }
    if (r.bytes == 2) {
        convertRule<2>(r, premultiplied != 0, coverage, count, width, dst);
        return;
    }
    if (r.bytes == 3) {
        convertRule<3>(r, premultiplied != 0, coverage, count, width, dst);
        return;
    }
    if (r.bytes == 4) {
        convertRule<4>(r, premultiplied != 0, coverage, count, width, dst);
        return;
    }
    const Packing k = packingOf(format);
    const int bytes = (width + k.perByte - 1) / k.perByte;
    for (int b = 0; b < bytes; ++b) {
        uint32_t byte = 0;
        for (int i = 0; i < k.perByte; ++i) {
            const int x = b * k.perByte + i;
            const uint32_t bits = x < width ? valueAt(x) >> (8 - k.bits) : 0u;
            const int slot = k.firstHigh ? k.perByte - 1 - i : i;
            byte |= bits << (slot * k.bits);
        }
        dst[b] = static_cast<uint8_t>(byte);
    }
}

extern "C" void zef_convert_rows(ZefPixelFormat format, int premultiplied, const uint8_t* coverage, int pitch,
                                 int count, int rows, int width, int height, uint8_t* dst, int dstPitch)
{
    if (format != ZEF_PF_A8 || width <= 0) {
        for (int y = 0; y < height; ++y, dst += dstPitch) {
            zef_convert_row(format, premultiplied, coverage + static_cast<long>(y) * pitch, y < rows ? count : 0,
                            width, dst);
        }
        return;
    }
    // The cache's own format, every glyph of the common fonts: rows copied
    // as they stand without a call per row.
    const int n = count < 0 ? 0 : count < width ? count : width;
    for (int y = 0; y < height; ++y, dst += dstPitch) {
        const int copied = y < rows ? n : 0;
        memcpy(dst, coverage + static_cast<long>(y) * pitch, static_cast<size_t>(copied));
        if (copied < width) {
            memset(dst + copied, 0, static_cast<size_t>(width - copied));
        }
    }
}
