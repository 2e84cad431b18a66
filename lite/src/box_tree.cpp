/*
 * Keeps the box tree and the surfaces its boxes draw into. A new box is filled in, linked as its
 * parent's last child and then given a sub-surface of the parent's surface, so rect, parent and
 * window must be settled before surfaces are renewed. Linking, unlinking and destroying count up
 * the toolkit's treeChanges, which tells a drawing walk that the boxes it holds may be gone.
 * Clipping climbs the same tree through the parents, while hit testing descends through the
 * children.
 */
#include "box_tree.h"

#include "box_drawing.h"

#include "toolkit.h"

#include <stdlib.h>
#include <string.h>

namespace lite {

// Corners are inclusive: columns 0 to 9 against 10 to 19 give x1 = 10 and x2 = 9, which is empty.
// The region is overwritten even when the result is false.
bool intersect(DFBRegion* a, const DFBRegion& b)
{
    if (b.x1 > a->x1) a->x1 = b.x1;
    if (b.y1 > a->y1) a->y1 = b.y1;
    if (b.x2 < a->x2) a->x2 = b.x2;
    if (b.y2 < a->y2) a->y2 = b.y2;
    return a->x1 <= a->x2 && a->y1 <= a->y2;
}

void initBox(LiteBox* box, BoxImpl* impl, LiteBoxType type, LiteBox* parent, const DFBRectangle& rect,
             LiteWindow* window)
{
    *box = LiteBox();
    box->window = window;
    impl->pub = box;
    box->priv = impl;
    box->type = type;
    box->rect = rect;
    box->is_visible = 1;
    box->is_active = 1;
    box->Destroy = destroyBoxOperation;
    if (parent != nullptr) {
        box->window = parent->window;
        linkChild(parent, box);
    }
    renewSurfaces(box);
}

void linkChild(LiteBox* parent, LiteBox* child)
{
    // A count of 0 means the array is not ours any more: callers that empty
    // a box free the array themselves and only reset the count.
    if (parent->num_children <= 0) {
        parent->children = nullptr;
        parent->num_children = 0;
    }
    // With a null array realloc() acts as malloc(). On failure the old array and its count stay
    // valid.
    LiteBox** grown = static_cast<LiteBox**>(
        realloc(parent->children, sizeof(LiteBox*) * static_cast<size_t>(parent->num_children + 1)));
    if (grown == nullptr) {
        return;
    }
    parent->children = grown;
    parent->children[parent->num_children++] = child;
    ++toolkit().treeChanges;
    child->parent = parent;
    child->window = parent->window;
}

void unlinkChild(LiteBox* child)
{
    LiteBox* parent = child->parent;
    child->parent = nullptr;
    if (parent == nullptr || parent->num_children <= 0) {
        return;
    }
    ++toolkit().treeChanges;
    for (int i = 0; i < parent->num_children; ++i) {
        if (parent->children[i] != child) {
            continue;
        }
        memmove(&parent->children[i], &parent->children[i + 1],
                sizeof(LiteBox*) * static_cast<size_t>(parent->num_children - i - 1));
        // The array is freed with its last child because linkChild() drops the pointer of an empty
        // box without freeing it.
        if (--parent->num_children == 0) {
            free(parent->children);
            parent->children = nullptr;
        }
        return;
    }
}

void renewSurfaces(LiteBox* box)
{
    if (box->surface != nullptr) {
        box->surface->Release(box->surface);
        box->surface = nullptr;
    }
    IDirectFBSurface* from = nullptr;
    if (box->parent != nullptr) {
        from = box->parent->surface;
    } else if (box->window != nullptr) {
        from = box->window->surface;
    }
    // An empty rectangle gets no surface, and so neither do its descendants; drawing then skips
    // their Draw functions.
    if (from != nullptr && box->rect.w > 0 && box->rect.h > 0) {
        IDirectFBSurface* sub = nullptr;
        if (from->GetSubSurface(from, &box->rect, &sub) == DFB_OK) {
            box->surface = sub;
        }
    }
    // Children come after their parent because their surfaces are cut from its new one.
    for (int i = 0; i < box->num_children; ++i) {
        LiteBox* child = box->children[i];
        child->window = box->window;
        renewSurfaces(child);
    }
}

void destroyTree(LiteBox* box)
{
    Toolkit& tk = toolkit();
    ++tk.treeChanges;
    // The grab must not outlive its box. This is tested before the loop below cuts the parent
    // links that inSubtree() climbs.
    if (tk.grab != nullptr && inSubtree(tk.grab, box)) {
        tk.grab = nullptr;
    }
    forgetUserDraws(box);
    for (int i = 0; i < box->num_children; ++i) {
        box->children[i]->parent = nullptr;
        destroyTree(box->children[i]);
    }
    // A count of 0 may mean that the caller has already freed the array, so it is not freed again.
    if (box->num_children > 0) {
        free(box->children);
    }
    box->children = nullptr;
    box->num_children = 0;
    if (box->surface != nullptr) {
        box->surface->Release(box->surface);
        box->surface = nullptr;
    }
    // The box lies inside this record, so box is invalid from here on.
    delete implOf(box);
}

DFBResult destroyBoxOperation(LiteBox* box)
{
    if (box == nullptr || box->priv == nullptr) {
        return DFB_INVARG;
    }
    CallLock lock("LiteBox::Destroy");
    if (box->type == LITE_TYPE_WINDOW) {
        return DFB_INVARG;
    }
    destroyTree(box);
    return DFB_OK;
}

void windowPosition(const LiteBox* box, int* x, int* y)
{
    int ax = 0;
    int ay = 0;
    for (const LiteBox* b = box; b != nullptr; b = b->parent) {
        ax += b->rect.x;
        ay += b->rect.y;
    }
    *x = ax;
    *y = ay;
}

// A box at x 90, 40 wide, in a parent at x 10, 100 wide, covers 100 to 139 and is clipped to 100
// to 109. Visibility flags are not looked at.
bool visibleArea(const LiteBox* box, DFBRegion* area)
{
    int ax = 0;
    int ay = 0;
    windowPosition(box, &ax, &ay);
    *area = DFBRegion{ax, ay, ax + box->rect.w - 1, ay + box->rect.h - 1};
    for (const LiteBox* p = box->parent; p != nullptr; p = p->parent) {
        int px = 0;
        int py = 0;
        windowPosition(p, &px, &py);
        if (!intersect(area, DFBRegion{px, py, px + p->rect.w - 1, py + p->rect.h - 1})) {
            return false;
        }
    }
    // Decides for a box without a parent, where the loop has tested nothing.
    return area->x1 <= area->x2 && area->y1 <= area->y2;
}

bool inSubtree(const LiteBox* box, const LiteBox* root)
{
    for (const LiteBox* b = box; b != nullptr; b = b->parent) {
        if (b == root) {
            return true;
        }
    }
    return false;
}

// Each step searches from the last child, the topmost, and shifts the point: (30, 40) in a child
// at (20, 10) becomes (10, 30). Right and bottom edges are exclusive, and is_active plays no part.
LiteBox* boxAtPoint(LiteBox* start, int* x, int* y)
{
    LiteBox* box = start;
    for (;;) {
        if (box->catches_all_events) {
            return box;
        }
        LiteBox* hit = nullptr;
        for (int i = box->num_children - 1; i >= 0; --i) {
            LiteBox* c = box->children[i];
            if (c->is_visible && *x >= c->rect.x && *x < c->rect.x + c->rect.w && *y >= c->rect.y &&
                *y < c->rect.y + c->rect.h) {
                hit = c;
                break;
            }
        }
        if (hit == nullptr) {
            return box;
        }
        *x -= hit->rect.x;
        *y -= hit->rect.y;
        box = hit;
    }
}

}  // namespace lite
