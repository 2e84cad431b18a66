// Bounded big-endian access to a font image: every read is checked against
// the image's size, so a truncated or corrupt file can only fail a glyph.
#pragma once

#include <stdint.h>

namespace zef {

// a + b without wrapping; false when the sum does not fit 32 bits.
inline bool addOffset(uint32_t a, uint32_t b, uint32_t& out)
{
    const uint64_t s = static_cast<uint64_t>(a) + b;
    if (s > 0xFFFFFFFFu) {
        return false;
    }
    out = static_cast<uint32_t>(s);
    return true;
}

struct FontImage {
    const uint8_t* data = nullptr;
    uint32_t size = 0;

    bool has(uint32_t off, uint32_t len) const { return off <= size && len <= size - off; }

    bool u8(uint32_t off, uint32_t& v) const
    {
        if (!has(off, 1)) {
            return false;
        }
        v = data[off];
        return true;
    }
    bool u16(uint32_t off, uint32_t& v) const
    {
        if (!has(off, 2)) {
            return false;
        }
        v = (static_cast<uint32_t>(data[off]) << 8) | data[off + 1];
        return true;
    }
    bool u32(uint32_t off, uint32_t& v) const
    {
        if (!has(off, 4)) {
            return false;
        }
        v = (static_cast<uint32_t>(data[off]) << 24) | (static_cast<uint32_t>(data[off + 1]) << 16) |
            (static_cast<uint32_t>(data[off + 2]) << 8) | data[off + 3];
        return true;
    }
};

// Sequential reader over a record; a read past the image clears ok and
// yields 0, so a decoder checks ok once at the end of a record.
struct Cursor {
    const FontImage* img;
    uint32_t pos;
    bool ok = true;

    Cursor(const FontImage& image, uint32_t at) : img(&image), pos(at) {}

    uint32_t u8()
    {
        uint32_t v = 0;
        if (!ok || !img->u8(pos, v)) {
            ok = false;
            return 0;
        }
        pos += 1;
        return v;
    }
    uint32_t u16()
    {
        uint32_t v = 0;
        if (!ok || !img->u16(pos, v)) {
            ok = false;
            return 0;
        }
        pos += 2;
        return v;
    }
    uint32_t u32()
    {
        uint32_t v = 0;
        if (!ok || !img->u32(pos, v)) {
            ok = false;
            return 0;
        }
        pos += 4;
        return v;
    }
    int32_t s8() { return static_cast<int8_t>(static_cast<uint8_t>(u8())); }
    int32_t s16() { return static_cast<int16_t>(static_cast<uint16_t>(u16())); }
    void skip(uint32_t n)
    {
        if (ok && img->has(pos, n)) {
            pos += n;
        } else {
            ok = false;
        }
    }
};

}  // namespace zef
