// The glyph record: advance, the element list (outline and composite
// references, then shapes), stroke adjustments and the position offset.
#include "element_fields.h"
#include "record_decoders.h"
#include "record_index.h"

namespace zef {

namespace {

// parseElements writes shapes through a cast of the element slots, and decode_glyph_header finds
// the first shape at elements + nElements. Both work only while the two types have the same size
// and alignment.
static_assert(sizeof(GlyphElement) == sizeof(ShapeElement) && alignof(GlyphElement) == alignof(ShapeElement),
              "elements and shapes share one run of equal slots");

// Reads count elements into the run of slots at store (room of them):
// outline and composite elements first, the shapes right after them, so
// that one reading lays both arrays. False on a non-shape element after a
// shape, a cut record, or more elements than slots.
bool parseElements(GlyphRenderContext& ctx, Cursor& c, uint32_t count, GlyphElement* store, uint32_t room,
                   uint32_t& nElements, uint32_t& nShapes)
{
    ShapeElement* const shapes = reinterpret_cast<ShapeElement*>(store);
    const bool format0 = ctx.hdr.indexFormat == 0;
    nElements = 0;
    nShapes = 0;
    for (uint32_t i = 0; i < count && c.ok; ++i) {
        const uint32_t b0 = c.u8();
        const uint32_t b1 = c.u8();
        // Format 0 keeps the type in bits 0-1 and the condition in bits 4-5 of the first byte; the
        // other formats keep them in bits 0-1 and 2-3 of the second. In format 0 a first byte of
        // 0x21 gives type 1 and condition 2.
        const uint32_t type = format0 ? (b0 & 3) : (b1 & 3);
        const uint32_t conditionKind = format0 ? ((b0 >> 4) & 3) : ((b1 >> 2) & 3);
        if (type == kElementShape) {
            const uint32_t params = c.u8();
            ShapeElement s{};
            s.kind = static_cast<uint16_t>(c.u8() | ((b0 & 0x40) ? 0x8000u : 0u));
            s.x = static_cast<int32_t>(c.u16());
            s.y = static_cast<int32_t>(c.u16());
            s.sizeCondition = conditionKind != 0 ? readSizeCondition(c, conditionKind) : 0;
            // Only the first three values have a field. Further ones are still read, so that the
            // cursor ends at the next element, and fields without a stored value stay zero.
            int32_t* const values[3] = {&s.width, &s.height, &s.thickness};
            for (uint32_t k = 0; k < params; ++k) {
                const int32_t v = static_cast<int32_t>(c.u16());
                if (k < 3) {
                    *values[k] = v;
                }
            }
            if (nElements + nShapes >= room) {
                return false;
            }
            shapes[nElements + nShapes] = s;
            ++nShapes;
            continue;
        }
        // An outline or composite here would land behind a shape in the shared run, and the shapes
        // would no longer start right after the last element.
        if (nShapes > 0) {
            return false;
        }
        GlyphElement e{};
        e.type = type == 0 ? kElementOutline : kElementComposite;
        e.reference = static_cast<uint16_t>(c.u16());
        if (format0) {
            readPlacementFormat0(c, b0, b1, ctx.oneByte, e.place);
        } else {
            readPlacementFormat12(c, (b0 << 8) | b1, ctx.oneByte, e.place);
        }
        e.sizeCondition = conditionKind != 0 ? readSizeCondition(c, conditionKind) : 0;
        if (nElements >= room) {
            return false;
        }
        store[nElements] = e;
        ++nElements;
    }
    return c.ok;
}

// Tenths to 256ths, rounded down: 5 gives 128, 10 gives 256 and 3 gives 76.
int32_t adjustmentOf(uint32_t nibble) { return static_cast<int32_t>(nibble * 256 / 10); }

// Stroke adjustments from table t for the cell's pixel size.
void adjustFromTable(GlyphRenderContext& ctx, uint32_t t, int32_t adjust[4])
{
    const uint32_t table = ctx.hdr.strokeTable[t];
    uint32_t sizes = 0;
    // A missing table, an empty one or a size count with its top bit set leaves adjust as the
    // caller had it.
    if (table == 0 || !ctx.img.u16(table, sizes) || sizes == 0 || (sizes & 0x8000) != 0) {
        return;
    }
    // The smaller cell side picks the entry. Entries are two bytes each and start at size 1, so
    // size 16 is read at table + 32; a size beyond the table's count changes nothing.
    const int s = ctx.cellWidth < ctx.cellHeight ? ctx.cellWidth : ctx.cellHeight;
    if (s < 1 || sizes < static_cast<uint32_t>(s)) {
        return;
    }
    uint32_t e0 = 0;
    uint32_t e1 = 0;
    const uint32_t entry = table + 2 + 2 * static_cast<uint32_t>(s - 1);
    // entry < table catches an offset that wrapped around 32 bits.
    if (entry < table || !ctx.img.u8(entry, e0) || !ctx.img.u8(entry + 1, e1)) {
        return;
    }
    // Four nibbles, high one first: a first byte of 0x5A gives adjust[0] = 128 and adjust[1] =
    // 256.
    adjust[0] = adjustmentOf(e0 >> 4);
    adjust[1] = adjustmentOf(e0 & 15);
    adjust[2] = adjustmentOf(e1 >> 4);
    adjust[3] = adjustmentOf(e1 & 15);
}

}  // namespace

// Returns the number of elements and shapes together, or -1 with out left null. Zero is a valid
// result, so callers must test for a negative value.
int decode_glyph_header(GlyphRenderContext& ctx, DecodedGlyph*& out)
{
    out = nullptr;
    if (ctx.work.remaining() < kDecodeReserve || ctx.glyph < 0) {
        return -1;
    }
    uint32_t at = 0;
    if (!recordPosition(ctx.img, ctx.hdr.glyphIndex, ctx.hdr.glyphArea, ctx.hdr.glyphCount,
                        static_cast<uint32_t>(ctx.glyph), ctx.hdr.indexFormat, at)) {
        return -1;
    }
    Cursor c(ctx.img, at);
    const uint32_t flags = c.u8();
    const uint32_t count = c.u8();
    // This must come before parseElements, which hands oneByte to the placement readers;
    // placeOutline also picks its rounding by it. A record without the bit leaves the context's
    // value alone.
    if ((flags & 0x04) != 0) {
        ctx.oneByte = true;
    }
    const int32_t width = static_cast<int32_t>((flags & 0x80) ? c.u16() : ctx.hdr.defaultWidth);
    const int32_t height = static_cast<int32_t>((flags & 0x40) ? c.u16() : ctx.hdr.defaultHeight);

    uint32_t nElements = 0;
    uint32_t nShapes = 0;
    auto* g = ctx.work.takeArray<DecodedGlyph>(1);
    if (!c.ok || g == nullptr || !ctx.work.align(alignof(GlyphElement))) {
        return -1;
    }
    auto* elements = reinterpret_cast<GlyphElement*>(ctx.work.next());
    // The elements are parsed straight into free space whose end is the only limit. Nothing is
    // taken until the counts are known; the take below then claims just the slots filled, starting
    // at the address aligned above.
    const uint32_t room = ctx.work.remaining() / static_cast<uint32_t>(sizeof(GlyphElement));
    if (!parseElements(ctx, c, count, elements, room, nElements, nShapes)) {
        return -1;
    }
    ctx.work.take(static_cast<uint32_t>(sizeof(GlyphElement)) * (nElements + nShapes), alignof(GlyphElement));
    auto* shapes = reinterpret_cast<ShapeElement*>(elements + nElements);
    *g = DecodedGlyph{};
    g->glyph = static_cast<uint32_t>(ctx.glyph);
    g->flags = flags;
    g->width = width;
    g->height = height;
    g->elements = elements;
    g->shapes = shapes;
    g->elementCount = nElements;
    g->shapeCount = nShapes;

    // The optional fields follow in fixed order: four adjustment bytes, two offset bytes, then a
    // two-byte selector. Reading them in another order would shift the ones behind.
    if ((flags & 0x20) != 0) {
        for (int k = 0; k < 4; ++k) {
            g->adjust[k] = adjustmentOf(c.u8() & 15);
        }
    }
    if ((flags & 0x10) != 0) {
        g->offsetX = static_cast<int32_t>(c.u8());
        g->offsetY = static_cast<int32_t>(c.u8());
    }
    uint32_t selector = 0;
    if ((flags & 0x08) != 0) {
        selector = c.u16();
    }
    if (!c.ok) {
        return -1;
    }
    // Adjustments stored in the record win over the tables, even if a selector was read too.
    // Selectors 1 to 3 name their table, and a missing or larger one falls back to table 0.
    if ((flags & 0x20) == 0) {
        adjustFromTable(ctx, selector >= 1 && selector <= 3 ? selector : 0, g->adjust);
    }
    out = g;
    return static_cast<int>(nElements + nShapes);
}

}  // namespace zef
