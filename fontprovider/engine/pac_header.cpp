/*
 * Fills a PacHeader from the start of the font image, driven by two tables: one pairs byte offsets
 * with members, the other picks the counts to adjust. One length check comes before the reads, and
 * counts and default sizes are adjusted only once the raw values are in.
 */
#include "pac_header.h"

namespace zef {

namespace {

struct HeaderField {
    uint32_t offset;
    uint32_t PacHeader::*field;
};

constexpr HeaderField kFields[] = {
    {0x08, &PacHeader::encodingCount},  {0x0C, &PacHeader::encodingTable},
    {0x10, &PacHeader::reserved10},     {0x14, &PacHeader::outlineCount},
    {0x18, &PacHeader::outlineIndex},   {0x1C, &PacHeader::outlineArea},
    {0x24, &PacHeader::compositeCount}, {0x28, &PacHeader::compositeIndex},
    {0x2C, &PacHeader::compositeArea},  {0x34, &PacHeader::glyphCount},
    {0x38, &PacHeader::glyphIndex},     {0x3C, &PacHeader::glyphArea},
    {0x48, &PacHeader::defaultWidth},   {0x4C, &PacHeader::defaultHeight},
    {0x60, &PacHeader::coordinateFormat}, {0x64, &PacHeader::strikeTable},
    {0x68, &PacHeader::strikeCount},    {0xFC, &PacHeader::indexFormat},
};

// Record counts: one with its top bit set stands for no records at all.
constexpr uint32_t PacHeader::*kCounts[] = {
    &PacHeader::encodingCount, &PacHeader::outlineCount, &PacHeader::compositeCount,
    &PacHeader::glyphCount,    &PacHeader::strikeCount,
};

}  // namespace

bool readPacHeader(const FontImage& img, PacHeader& h)
{
    // Cleared first, so a failed call leaves zeros rather than an earlier font's values.
    h = PacHeader{};
    if (img.data == nullptr || !img.has(0, kPacHeaderBytes)) {
        return false;
    }
    // The highest entry, 0xFC, ends exactly at kPacHeaderBytes, so the check above covers the
    // whole table.
    for (const HeaderField& f : kFields) {
        img.u32(f.offset, h.*(f.field));
    }
    for (uint32_t i = 0; i < 4; ++i) {
        img.u32(0x50 + 4 * i, h.strokeTable[i]);
    }
    // A count of 0x80000003 becomes 0, so a test of record < count then fails for every record.
    for (uint32_t PacHeader::*count : kCounts) {
        if ((h.*count & 0x80000000u) != 0) {
            h.*count = 0;
        }
    }
    h.defaultWidth &= 0xFFFF;
    h.defaultHeight &= 0xFFFF;
    return true;
}

}  // namespace zef
