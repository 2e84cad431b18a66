// The outline record: skeleton points, the main point list (the strokes)
// and the secondary list of curve contours. Every contour is closed by
// repeating its first point.
#include "record_decoders.h"
#include "record_index.h"

namespace zef {

namespace {

constexpr uint32_t kContourEnd = 0x08;
constexpr uint32_t kListEnd = 0x10;
constexpr uint32_t kSkeletonOutline = 0x20;

struct ListSink {
    OutlinePoint* points = nullptr;
    Contour* contours = nullptr;
    uint32_t pointCount = 0;
    uint32_t contourCount = 0;
    uint32_t open = 0;  // first point of the contour being read

    void add(int32_t x, int32_t y, int type, int skeleton)
    {
        if (points != nullptr) {
            points[pointCount] = OutlinePoint{x, y, static_cast<int16_t>(type), static_cast<int16_t>(skeleton)};
        }
        ++pointCount;
    }
    void close()
    {
        if (pointCount == open) {
            return;
        }
        if (points != nullptr) {
            points[pointCount] = points[open];
            contours[contourCount] = Contour{open, pointCount + 1 - open};
        }
        ++pointCount;
        ++contourCount;
        open = pointCount;
    }
};

// Main list: flags, x, y, skeleton reference; returns the last flags read.
uint32_t parseMain(Cursor& c, uint32_t contours, uint32_t skeletons, ListSink& sink)
{
    uint32_t flags = 0;
    while (c.ok && sink.contourCount < contours) {
        flags = c.u8();
        const int32_t x = static_cast<int32_t>(c.u8());
        const int32_t y = static_cast<int32_t>(c.u8());
        uint32_t ref = c.u8();
        if (!c.ok) {
            break;
        }
        if (ref > skeletons) {
            ref = 0;
        }
        sink.add(x, y, static_cast<int>(flags & 7), static_cast<int>(ref));
        if ((flags & (kContourEnd | kListEnd)) != 0) {
            sink.close();
        }
        if ((flags & kListEnd) != 0) {
            break;
        }
    }
    return flags;
}

// Secondary list: points of 2 or 4 bytes, a coordinate repeating the
// previous point's when only the other one is stored.
void parseCurves(Cursor& c, ListSink& sink)
{
    int32_t x = -1;
    int32_t y = -1;
    while (c.ok) {
        const uint32_t flags = c.u8();
        if ((flags & 2) != 0) {
            y = static_cast<int32_t>(c.u8());
        } else if ((flags & 4) != 0) {
            x = static_cast<int32_t>(c.u8());
        } else {
            c.skip(1);
            x = static_cast<int32_t>(c.u8());
            y = static_cast<int32_t>(c.u8());
        }
        if (!c.ok) {
            break;
        }
        sink.add(x, y, static_cast<int>(flags & 1), 0);
        if ((flags & (kContourEnd | kListEnd)) != 0) {
            sink.close();
        }
        if ((flags & kListEnd) != 0) {
            break;
        }
    }
}

}  // namespace

int decode_outline_record(GlyphRenderContext& ctx, uint32_t record, DecodedOutline*& out)
{
    out = nullptr;
    if (ctx.work.remaining() < kDecodeReserve) {
        return -1;
    }
    uint32_t at = 0;
    if (!recordPosition(ctx.img, ctx.hdr.outlineIndex, ctx.hdr.outlineArea, ctx.hdr.outlineCount, record,
                        ctx.hdr.indexFormat, at)) {
        return -1;
    }
    Cursor head(ctx.img, at);
    const uint32_t pairs = head.u8();
    const uint32_t contours = head.u8();
    const uint32_t secondary = head.u16();
    head.skip(2 * pairs);
    if (!head.ok) {
        return -1;
    }
    const uint32_t mainAt = head.pos;
    uint32_t curveAt = 0;
    const bool hasCurves = secondary != 0 && addOffset(at, secondary, curveAt);

    // First pass counts, second pass stores.
    ListSink mainCount;
    ListSink curveCount;
    Cursor m(ctx.img, mainAt);
    const uint32_t lastFlags = parseMain(m, contours, pairs, mainCount);
    if (!m.ok) {
        return -1;
    }
    if (hasCurves) {
        Cursor cc(ctx.img, curveAt);
        parseCurves(cc, curveCount);
        if (!cc.ok) {
            return -1;
        }
    }

    auto* o = ctx.work.takeArray<DecodedOutline>(1);
    auto* skeleton = ctx.work.takeArray<SkeletonPoint>(pairs);
    ListSink mainSink;
    mainSink.points = ctx.work.takeArray<OutlinePoint>(mainCount.pointCount);
    mainSink.contours = ctx.work.takeArray<Contour>(mainCount.contourCount);
    ListSink curveSink;
    curveSink.points = ctx.work.takeArray<OutlinePoint>(curveCount.pointCount);
    curveSink.contours = ctx.work.takeArray<Contour>(curveCount.contourCount);
    if (o == nullptr || skeleton == nullptr || mainSink.points == nullptr || mainSink.contours == nullptr ||
        curveSink.points == nullptr || curveSink.contours == nullptr) {
        return -1;
    }
    Cursor sk(ctx.img, at + 4);
    for (uint32_t i = 0; i < pairs; ++i) {
        skeleton[i].x = static_cast<int32_t>(sk.u8());
        skeleton[i].y = static_cast<int32_t>(sk.u8());
    }
    Cursor m2(ctx.img, mainAt);
    parseMain(m2, contours, pairs, mainSink);
    if (hasCurves) {
        Cursor cc(ctx.img, curveAt);
        parseCurves(cc, curveSink);
    }
    *o = DecodedOutline{};
    o->flags = (mainCount.pointCount > 0 && (lastFlags & kSkeletonOutline) != 0) ? kOutlineSkeletonFlag : 0;
    o->skeletonCount = pairs;
    o->skeleton = skeleton;
    o->points = mainSink.points;
    o->pointCount = mainSink.pointCount;
    o->contours = mainSink.contours;
    o->contourCount = mainSink.contourCount;
    o->curvePoints = curveSink.points;
    o->curvePointCount = curveSink.pointCount;
    o->curves = curveSink.contours;
    o->curveCount = curveSink.contourCount;
    out = o;
    return static_cast<int>(o->contourCount);
}

}  // namespace zef
