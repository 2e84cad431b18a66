#include "box_drawing.h"

#include "box_tree.h"
#include "widget.h"

namespace lite {

namespace {

void drawTree(LiteBox* box, int ax, int ay, const DFBRegion& clip)
{
    if (!box->is_visible) {
        return;
    }
    DFBRegion area{ax, ay, ax + box->rect.w - 1, ay + box->rect.h - 1};
    if (!intersect(&area, clip)) {
        return;
    }
    if (box->surface != nullptr && box->Draw != nullptr) {
        const DFBRegion local{area.x1 - ax, area.y1 - ay, area.x2 - ax, area.y2 - ay};
        box->surface->SetClip(box->surface, &local);
        box->Draw(box);
    }
    for (int i = 0; i < box->num_children; ++i) {
        LiteBox* c = box->children[i];
        drawTree(c, ax + c->rect.x, ay + c->rect.y, area);
    }
}

}  // namespace

void redrawWindow(LiteWindow* window)
{
    if (window != nullptr && window->box != nullptr) {
        const DFBRectangle& all = window->box->rect;
        redrawWindowArea(window, DFBRegion{0, 0, all.w - 1, all.h - 1}, true);
    }
}

void redrawWindowArea(LiteWindow* window, const DFBRegion& area, bool flip)
{
    if (window == nullptr || window->box == nullptr || window->surface == nullptr) {
        return;
    }
    // The surface, not the window's size on the screen: a window that scales
    // its content keeps its surface when its bounds change.
    DFBRegion clip = area;
    const DFBRectangle& all = window->box->rect;
    if (!intersect(&clip, DFBRegion{0, 0, all.w - 1, all.h - 1})) {
        return;
    }
    drawTree(window->box, 0, 0, clip);
    if (flip) {
        window->surface->Flip(window->surface, &clip, DSFLIP_NONE);
    }
}

DFBResult drawBox(LiteBox* box, const DFBRegion* region, bool flip)
{
    if (box == nullptr || box->window == nullptr) {
        return DFB_INVARG;
    }
    DFBRegion area;
    if (!visibleArea(box, &area)) {
        return DFB_OK;
    }
    if (region != nullptr) {
        int ax = 0;
        int ay = 0;
        windowPosition(box, &ax, &ay);
        if (!intersect(&area, DFBRegion{region->x1 + ax, region->y1 + ay, region->x2 + ax, region->y2 + ay})) {
            return DFB_OK;
        }
    }
    redrawWindowArea(box->window, area, flip);
    return DFB_OK;
}

void redrawIfShown(LiteBox* box)
{
    if (box != nullptr && box->window != nullptr && box->window->opacity > 0) {
        drawBox(box, nullptr, true);
    }
}

}  // namespace lite
