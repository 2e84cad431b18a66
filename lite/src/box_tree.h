// The box tree under the toolkit lock: creation, linking, surfaces, hit
// testing and destruction. Every function here expects the lock held.
#pragma once

#include <lite/types.h>

namespace lite {

// The private record behind every box; widgets derive from it and keep their
// public record (which holds the LiteBox) inside. LiteBox::priv points here.
struct BoxImpl {
    virtual ~BoxImpl() = default;
    LiteBox* pub = nullptr;
    // The widget's own draw function: it runs with the lock held. Any other
    // Draw is the user's and runs without it.
    LiteBoxDrawFunc ownDraw = nullptr;
};

// A plain container box, also the root box of a window.
struct PlainBox : BoxImpl {
    LiteBox box{};
};

inline BoxImpl* implOf(LiteBox* box)
{
    return box != nullptr ? static_cast<BoxImpl*>(box->priv) : nullptr;
}

// Fills in a new box (active, visible, no handlers), links it as the last
// child of parent and gives it its surface. The caller sets Draw afterwards.
// window is only needed for a root box; children take their parent's.
void initBox(LiteBox* box, BoxImpl* impl, LiteBoxType type, LiteBox* parent, const DFBRectangle& rect,
             LiteWindow* window = nullptr);

void linkChild(LiteBox* parent, LiteBox* child);
void unlinkChild(LiteBox* child);

// Releases and re-creates the surfaces of box and its subtree from its
// parent's (or, for a root box, the window's) surface.
void renewSurfaces(LiteBox* box);

// Frees box and its subtree without touching box's parent.
void destroyTree(LiteBox* box);

// The default Destroy operation of every box: destroyTree under the lock.
DFBResult destroyBoxOperation(LiteBox* box);

// Position of box in its window's coordinates.
void windowPosition(const LiteBox* box, int* x, int* y);

// The part of the window the box can show: its rectangle clipped by every
// ancestor. False when nothing of it lies inside.
bool visibleArea(const LiteBox* box, DFBRegion* area);

// Whether box lies in the subtree of root (root included).
bool inSubtree(const LiteBox* box, const LiteBox* root);

// Deepest visible box under the point (box coordinates of start), stopping
// at a box that catches all events. The point is made relative to the box
// returned.
LiteBox* boxAtPoint(LiteBox* start, int* x, int* y);

bool intersect(DFBRegion* a, const DFBRegion& b);

}  // namespace lite
