// The composite record: outline references with their own placement.
#include "element_fields.h"
#include "record_decoders.h"
#include "record_index.h"

namespace zef {

namespace {

// Reads the same bytes with or without out, so a null out makes it a dry run that only proves the
// record readable. It stops as soon as the cursor fails.
bool parseComponents(GlyphRenderContext& ctx, Cursor& c, uint32_t count, Component* out)
{
    const uint32_t format = ctx.hdr.indexFormat;
    for (uint32_t i = 0; i < count && c.ok; ++i) {
        Component k{};
        const uint32_t b0 = c.u8();
        const uint32_t b1 = c.u8();
        if (format == 0) {
            k.reference = static_cast<uint16_t>(c.u16());
            readPlacementFormat0(c, b0, b1, ctx.oneByte, k.place);
        } else {
            // Past format 1 the reference has 12 bits, the upper four taken from the low half of
            // b1: b1 0x02 and a byte 0x34 give 0x234.
            k.reference = static_cast<uint16_t>(format == 1 ? c.u16() : (c.u8() | ((b1 & 0xF) << 8)));
            readPlacementFormat12(c, (b0 << 8) | b1, ctx.oneByte, k.place);
        }
        if (out != nullptr) {
            out[i] = k;
        }
    }
    return c.ok;
}

}  // namespace

int decode_composite_record(GlyphRenderContext& ctx, uint32_t record, DecodedComposite*& out)
{
    out = nullptr;
    if (ctx.work.remaining() < kDecodeReserve) {
        return -1;
    }
    uint32_t at = 0;
    if (!recordPosition(ctx.img, ctx.hdr.compositeIndex, ctx.hdr.compositeArea, ctx.hdr.compositeCount, record,
                        ctx.hdr.indexFormat, at)) {
        return -1;
    }
    Cursor c(ctx.img, at);
    uint32_t count = c.u16();
    // A set top bit is taken as no components, which returns 0 and not a failure.
    if ((count & 0x8000) != 0) {
        count = 0;
    }
    // The copy is spent on the dry run, leaving c at the first component for the real pass; a
    // cut-off record fails before any work space is taken.
    Cursor counting = c;
    if (!c.ok || !parseComponents(ctx, counting, count, nullptr)) {
        return -1;
    }
    auto* comp = ctx.work.takeArray<DecodedComposite>(1);
    auto* parts = ctx.work.takeArray<Component>(count);
    if (comp == nullptr || parts == nullptr) {
        return -1;
    }
    parseComponents(ctx, c, count, parts);
    comp->count = count;
    comp->components = parts;
    out = comp;
    return static_cast<int>(count);
}

}  // namespace zef
