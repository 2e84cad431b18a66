// The decoded forms of glyph, composite and outline records, as they are
// laid out in the work space.
#pragma once

#include <stdint.h>

namespace zef {

enum ElementType : uint16_t {
    kElementOutline = 0,
    kElementComposite = 1,
    kElementShape = 2,
};

// A pointer into the work space held in eight bytes on every target, so that
// the decoded records take the same room, and a work buffer runs short at
// the same glyph, whatever the processor's pointer width.
template <typename T>
struct alignas(8) WorkPtr {
    T* p = nullptr;

    WorkPtr& operator=(T* q)
    {
        p = q;
        return *this;
    }
    operator T*() const { return p; }
    T* operator->() const { return p; }
};

// Placement of an outline: offsets in 1/256 em, sizes as scale factors in
// units of 128 (one-byte values) or 16384 (word values); 0 = no scaling.
struct Placement {
    int32_t dx;
    int32_t dy;
    uint32_t xSize;
    uint32_t ySize;
};

struct GlyphElement {
    uint16_t type;       // kElementOutline or kElementComposite
    uint16_t reference;  // outline or composite record number
    uint16_t sizeCondition;
    uint16_t reserved;
    Placement place;
};

struct ShapeElement {
    uint16_t kind;  // 0 filled, 1 ring; bit 15 the even-size variant
    uint16_t sizeCondition;
    int32_t x;
    int32_t y;
    int32_t width;
    int32_t height;
    int32_t thickness;
};

struct DecodedGlyph {
    uint32_t glyph;
    uint32_t flags;
    int32_t width;   // advance, 1/256 em
    int32_t height;  // 1/256 em
    int32_t adjust[4];  // stroke adjustments a, b, c, d in 1/256 pixel
    int32_t offsetX;    // position offset, 1/256 em
    int32_t offsetY;
    uint32_t elementCount;
    uint32_t shapeCount;
    WorkPtr<GlyphElement> elements;
    WorkPtr<ShapeElement> shapes;
};

struct Component {
    uint16_t reference;  // outline record number
    uint16_t reserved;
    Placement place;
};

struct DecodedComposite {
    uint32_t count;
    WorkPtr<Component> components;
};

struct SkeletonPoint {
    int32_t x;
    int32_t y;
};

// A point of a main or curve contour. type bit 0 is on-curve; for main
// points bits 1 and 2 widen zero stroke offsets. skeleton is 1-based.
struct OutlinePoint {
    int32_t x;
    int32_t y;
    int16_t type;
    int16_t skeleton;
};

// A contour: points[first .. first + count), the last repeating the first.
struct Contour {
    uint32_t first;
    uint32_t count;
};

constexpr uint32_t kOutlineSkeletonFlag = 8;

struct DecodedOutline {
    uint32_t flags;
    uint32_t skeletonCount;
    uint32_t pointCount;
    uint32_t contourCount;
    uint32_t curvePointCount;
    uint32_t curveCount;
    WorkPtr<SkeletonPoint> skeleton;
    WorkPtr<OutlinePoint> points;
    WorkPtr<Contour> contours;
    WorkPtr<OutlinePoint> curvePoints;
    WorkPtr<Contour> curves;
};

static_assert(sizeof(DecodedGlyph) == 64 && sizeof(DecodedComposite) == 16 && sizeof(DecodedOutline) == 64,
              "decoded records take the same work space on every target");

// A size condition admits an element at pixel size s (min of the cell's
// sides): bits 8-14 lower bound, bits 0-6 upper bound, 127 = open, 0 = always.
inline bool sizeAdmits(uint32_t condition, int s)
{
    if (condition == 0) {
        return true;
    }
    const int lower = static_cast<int>((condition >> 8) & 0x7F);
    const int upper = static_cast<int>(condition & 0x7F);
    return lower <= s && (upper == 127 || s <= upper);
}

}  // namespace zef
