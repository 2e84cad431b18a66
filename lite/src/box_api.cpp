// The public box calls.
#include <lite/box.h>

#include "box_drawing.h"
#include "box_tree.h"
#include "toolkit.h"

#include <new>

using namespace lite;

extern "C" {

// Draw stays null, so the box paints nothing itself and only its children show. Nothing is redrawn
// here.
DFBResult lite_new_box(LiteBox** ret_box, LiteBox* parent, int x, int y, int width, int height)
{
    if (ret_box == nullptr || parent == nullptr) {
        return DFB_INVARG;
    }
    CallLock lock(__func__);
    PlainBox* impl = new (std::nothrow) PlainBox;
    if (impl == nullptr) {
        return DFB_NOSYSTEMMEMORY;
    }
    initBox(&impl->box, impl, LITE_TYPE_BOX, parent, DFBRectangle{x, y, width, height});
    *ret_box = &impl->box;
    return DFB_OK;
}

DFBResult lite_init_box_at(LiteBox* box, LiteBox* parent, const DFBRectangle* rect)
{
    // A window's root box has no parent and takes its surface from the window, so it is refused
    // here.
    if (box == nullptr || parent == nullptr || box == parent || box->type == LITE_TYPE_WINDOW) {
        return DFB_INVARG;
    }
    CallLock lock(__func__);
    // A box cannot become a child of its own subtree.
    if (inSubtree(parent, box)) {
        return DFB_INVARG;
    }
    // Unlinking first keeps the box out of two child arrays at once. With the same parent it just
    // moves to the end, on top of its siblings.
    unlinkChild(box);
    if (rect != nullptr) {
        box->rect = *rect;
    }
    linkChild(parent, box);
    // linkChild() sets the window of this box only; renewing passes it on to the descendants and
    // cuts their surfaces from the new parent, using the rect stored above.
    renewSurfaces(box);
    return DFB_OK;
}

DFBResult lite_destroy_box(LiteBox* box)
{
    if (box == nullptr || box->priv == nullptr) {
        return DFB_INVARG;
    }
    CallLock lock(__func__);
    if (box->type == LITE_TYPE_WINDOW) {
        return DFB_INVARG;
    }
    // The wait gives up the lock meanwhile, so it comes before any change to the tree. Unlinking
    // must then precede destroyTree(), which would leave a dangling pointer in the parent's array.
    waitForUserDraws(box);
    unlinkChild(box);
    destroyTree(box);
    return DFB_OK;
}

DFBResult lite_reinit_box_and_children(LiteBox* box)
{
    if (box == nullptr) {
        return DFB_INVARG;
    }
    CallLock lock(__func__);
    waitForUserDraws(box);
    renewSurfaces(box);
    return DFB_OK;
}

// Nothing is redrawn: a caller moving a shown box has to redraw the area it left as well as the
// new one.
DFBResult lite_set_box_rect(LiteBox* box, const DFBRectangle* rect)
{
    if (box == nullptr || rect == nullptr) {
        return DFB_INVARG;
    }
    CallLock lock(__func__);
    if (box->type == LITE_TYPE_WINDOW) {
        return DFB_INVARG;
    }
    waitForUserDraws(box);
    box->rect = *rect;
    renewSurfaces(box);
    return DFB_OK;
}

DFBResult lite_draw_box(LiteBox* box, const DFBRegion* region, DFBBoolean flip)
{
    CallLock lock(__func__);
    return drawBox(box, region, flip != DFB_FALSE);
}

DFBResult lite_update_box(LiteBox* box, const DFBRegion* region)
{
    CallLock lock(__func__);
    return drawBox(box, region, true);
}

DFBResult lite_set_box_visible(LiteBox* box, int visible)
{
    if (box == nullptr) {
        return DFB_INVARG;
    }
    CallLock lock(__func__);
    // Any non-zero value counts as 1, so passing 5 for a visible box returns early without a
    // redraw.
    const int v = visible ? 1 : 0;
    if (box->is_visible == v) {
        return DFB_OK;
    }
    box->is_visible = v;
    // Animation threads only flip visibility; the change has to reach the
    // screen without a further call.
    return drawBox(box, nullptr, true);
}

int lite_is_box_visible(LiteBox* box)
{
    if (box == nullptr) {
        return 0;
    }
    CallLock lock(__func__);
    // This is the box's own flag; a hidden ancestor does not change the answer.
    return box->is_visible ? 1 : 0;
}

DFBResult lite_bring_box_to_front(LiteBox* box)
{
    if (box == nullptr) {
        return DFB_INVARG;
    }
    CallLock lock(__func__);
    LiteBox* parent = box->parent;
    if (parent == nullptr) {
        return DFB_INVARG;
    }
    // The parent was saved above because unlinkChild() clears it. The surface is kept, since
    // neither parent nor rect changes; the new order shows at the next redraw.
    unlinkChild(box);
    linkChild(parent, box);
    return DFB_OK;
}

LiteBox* lite_get_box_at_point(LiteBox* box, int* x, int* y, int* active)
{
    if (box == nullptr || x == nullptr || y == nullptr) {
        return nullptr;
    }
    CallLock lock(__func__);
    // The result is never null: with no child under the point, box itself comes back, even for a
    // point outside it.
    LiteBox* hit = boxAtPoint(box, x, y);
    if (active != nullptr) {
        *active = hit->is_active;
    }
    return hit;
}

DFBResult lite_get_box_window_position(LiteBox* box, int* x, int* y)
{
    if (box == nullptr || x == nullptr || y == nullptr) {
        return DFB_INVARG;
    }
    CallLock lock(__func__);
    windowPosition(box, x, y);
    return DFB_OK;
}

}  // extern "C"
