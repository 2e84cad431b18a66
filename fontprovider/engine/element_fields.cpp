/*
 * Turns the packed offset and size fields of font records into Placement values and size
 * conditions. Each field comes straight from the cursor, so the order of the reads is the stored
 * order: dx, dy, xSize, ySize. A failed read shows only in the cursor's ok flag, which the caller
 * has to check.
 */
#include "element_fields.h"

namespace zef {

namespace {

uint32_t readSize12(Cursor& c, bool oneByte, bool packed, bool high)
{
    if (oneByte) {
        return c.u8();
    }
    if (packed) {
        // In units of 1/16384, byte 0x20 gives 2048, or 18432 (1.125) with the high flag.
        return (c.u8() << 6) + (high ? 0x4000u : 0u);
    }
    return c.u16();
}

int32_t readOffset12(Cursor& c, bool oneByte, bool negative)
{
    if (!oneByte) {
        return c.s16();
    }
    const int32_t b = static_cast<int32_t>(c.u8());
    // The sign sits in a flag bit, so one byte spans -256 to 255: 0xF0 is 240 or -16.
    return negative ? b - 256 : b;
}

}  // namespace

void readPlacementFormat0(Cursor& c, uint32_t a, uint32_t b, bool oneByte, Placement& p)
{
    p.dx = (b & 0x80) ? c.s8() : c.s16();
    p.dy = (b & 0x40) ? c.s8() : c.s16();
    p.xSize = (a & 0x80) ? (oneByte ? c.u8() : c.u16()) : 0;
    p.ySize = (a & 0x40) ? (oneByte ? c.u8() : c.u16()) : 0;
}

void readPlacementFormat12(Cursor& c, uint32_t f, bool oneByte, Placement& p)
{
    p.dx = (f & 0x200) ? readOffset12(c, (f & 0x80) != 0, (f & 0x20) != 0) : 0;
    p.dy = (f & 0x100) ? readOffset12(c, (f & 0x40) != 0, (f & 0x10) != 0) : 0;
    p.xSize = (f & 0x8000) ? readSize12(c, oneByte, (f & 0x2000) != 0, (f & 0x800) != 0) : 0;
    p.ySize = (f & 0x4000) ? readSize12(c, oneByte, (f & 0x1000) != 0, (f & 0x400) != 0) : 0;
}

uint16_t readSizeCondition(Cursor& c, uint32_t kind)
{
    const uint32_t v = c.u16();
    switch (kind) {
    case 1:
        return static_cast<uint16_t>(((v & 0xFF) << 8) | 127);
    case 2:
        return static_cast<uint16_t>(v);
    case 3:
        // Setting bit 8 makes the lower bound at least 1: a stored 20 admits sizes 1 to 20.
        return static_cast<uint16_t>(v | 0x100);
    default:
        return 0;
    }
}

}  // namespace zef
