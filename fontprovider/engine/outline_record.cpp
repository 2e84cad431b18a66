// The outline record: skeleton points, the main point list (the strokes)
// and the secondary list of curve contours. Every contour is closed by
// repeating its first point.
#include "record_decoders.h"
#include "record_index.h"

#include <string.h>

namespace zef {

namespace {

constexpr uint32_t kContourEnd = 0x08;
constexpr uint32_t kListEnd = 0x10;
constexpr uint32_t kSkeletonOutline = 0x20;

// One list stored in a single reading of the record: points go front to
// back from the start of the free space, contours back to front from its
// end, and a point or contour that would make the two meet fails the list
// (the same room the counted layout needs). finish() then puts the
// contours in order right after the points, as the layout expects.
struct ListSink {
    OutlinePoint* points = nullptr;
    Contour* top = nullptr;  // end of the free space; contour k at top[-1 - k]
    uint32_t room = 0;       // bytes from points to top
    uint32_t pointCount = 0;
    uint32_t contourCount = 0;
    uint32_t open = 0;  // first point of the contour being read
    bool full = false;

    ListSink(uint8_t* free, uint32_t bytes)
        : points(reinterpret_cast<OutlinePoint*>(free)),
          top(reinterpret_cast<Contour*>(free + (bytes & ~3u))),
          room(bytes & ~3u)
    {
    }

    uint32_t bytesWith(uint32_t morePoints, uint32_t moreContours) const
    {
        return static_cast<uint32_t>(sizeof(OutlinePoint)) * (pointCount + morePoints) +
               static_cast<uint32_t>(sizeof(Contour)) * (contourCount + moreContours);
    }
    bool add(int32_t x, int32_t y, int type, int skeleton)
    {
        if (bytesWith(1, 0) > room) {
            full = true;
            return false;
        }
        points[pointCount] = OutlinePoint{x, y, static_cast<int16_t>(type), static_cast<int16_t>(skeleton)};
        ++pointCount;
        return true;
    }
    bool close()
    {
        if (pointCount == open) {
            return true;
        }
        if (bytesWith(1, 1) > room) {
            full = true;
            return false;
        }
        points[pointCount] = points[open];
        top[-1 - static_cast<long>(contourCount)] = Contour{open, pointCount + 1 - open};
        ++pointCount;
        ++contourCount;
        open = pointCount;
        return true;
    }
    // The contours in order after the points; returns them.
    Contour* finish()
    {
        Contour* staged = top - contourCount;
        for (uint32_t i = 0, j = contourCount; i + 1 < j; ++i, --j) {
            const Contour t = staged[i];
            staged[i] = staged[j - 1];
            staged[j - 1] = t;
        }
        auto* contours = reinterpret_cast<Contour*>(points + pointCount);
        memmove(contours, staged, sizeof(Contour) * contourCount);
        return contours;
    }
    uint32_t bytes() const { return bytesWith(0, 0); }
};

// Main list: four bytes a point (flags, x, y, skeleton reference); returns
// the last flags read. A point cut off by the image's end clears ok.
uint32_t parseMain(Cursor& c, uint32_t contours, uint32_t skeletons, ListSink& sink)
{
    const FontImage& img = *c.img;
    uint32_t flags = 0;
    while (sink.contourCount < contours) {
        if (!img.has(c.pos, 4)) {
            c.ok = false;
            break;
        }
        const uint8_t* p = img.data + c.pos;
        c.pos += 4;
        flags = p[0];
        const uint32_t ref = p[3] > skeletons ? 0 : p[3];
        if (!sink.add(p[1], p[2], static_cast<int>(flags & 7), static_cast<int>(ref))) {
            break;
        }
        if ((flags & (kContourEnd | kListEnd)) != 0 && !sink.close()) {
            break;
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
    const FontImage& img = *c.img;
    int32_t x = -1;
    int32_t y = -1;
    for (;;) {
        if (!img.has(c.pos, 2)) {
            c.ok = false;
            return;
        }
        const uint8_t* p = img.data + c.pos;
        const uint32_t flags = p[0];
        if ((flags & 2) != 0) {
            y = p[1];
            c.pos += 2;
        } else if ((flags & 4) != 0) {
            x = p[1];
            c.pos += 2;
        } else {
            if (!img.has(c.pos, 4)) {
                c.ok = false;
                return;
            }
            x = p[2];
            y = p[3];
            c.pos += 4;
        }
        if (!sink.add(x, y, static_cast<int>(flags & 1), 0)) {
            return;
        }
        if ((flags & (kContourEnd | kListEnd)) != 0 && !sink.close()) {
            return;
        }
        if ((flags & kListEnd) != 0) {
            return;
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

    auto* o = ctx.work.takeArray<DecodedOutline>(1);
    auto* skeleton = ctx.work.takeArray<SkeletonPoint>(pairs);
    if (o == nullptr || skeleton == nullptr) {
        return -1;
    }
    Cursor sk(ctx.img, at + 4);
    for (uint32_t i = 0; i < pairs; ++i) {
        skeleton[i].x = static_cast<int32_t>(sk.u8());
        skeleton[i].y = static_cast<int32_t>(sk.u8());
    }
    ListSink mainSink(ctx.work.next(), ctx.work.remaining());
    Cursor m(ctx.img, mainAt);
    const uint32_t lastFlags = parseMain(m, contours, pairs, mainSink);
    if (!m.ok || mainSink.full) {
        return -1;
    }
    Contour* mainContours = mainSink.finish();
    ctx.work.take(mainSink.bytes());
    ListSink curveSink(ctx.work.next(), ctx.work.remaining());
    if (hasCurves) {
        Cursor cc(ctx.img, curveAt);
        parseCurves(cc, curveSink);
        if (!cc.ok || curveSink.full) {
            return -1;
        }
    }
    Contour* curveContours = curveSink.finish();
    ctx.work.take(curveSink.bytes());
    *o = DecodedOutline{};
    o->flags = (mainSink.pointCount > 0 && (lastFlags & kSkeletonOutline) != 0) ? kOutlineSkeletonFlag : 0;
    o->skeletonCount = pairs;
    o->skeleton = skeleton;
    o->points = mainSink.points;
    o->pointCount = mainSink.pointCount;
    o->contours = mainContours;
    o->contourCount = mainSink.contourCount;
    o->curvePoints = curveSink.points;
    o->curvePointCount = curveSink.pointCount;
    o->curves = curveContours;
    o->curveCount = curveSink.contourCount;
    out = o;
    return static_cast<int>(o->contourCount);
}

}  // namespace zef
