#include "box_drawing.h"

#include "box_tree.h"
#include "toolkit.h"
#include "widget.h"
#include "window_impl.h"

#include <algorithm>

namespace lite {

namespace {

// User draw functions the calling thread is inside of.
thread_local int t_userDraws = 0;

// A user's draw function runs without the lock, so that it may call the
// toolkit. Meanwhile another thread (or the function itself) may change the
// tree; the walk then stops, since the boxes it holds may be gone. False
// when it stopped so. A box placed anew meanwhile keeps its old surface
// alive for the function by a reference held across the gap.
bool drawTree(LiteBox* box, int ax, int ay, const DFBRegion& clip)
{
    if (!box->is_visible) {
        return true;
    }
    DFBRegion area{ax, ay, ax + box->rect.w - 1, ay + box->rect.h - 1};
    if (!intersect(&area, clip)) {
        return true;
    }
    if (box->surface != nullptr && box->Draw != nullptr) {
        const DFBRegion local{area.x1 - ax, area.y1 - ay, area.x2 - ax, area.y2 - ay};
        box->surface->SetClip(box->surface, &local);
        const LiteBoxDrawFunc draw = box->Draw;
        if (draw == implOf(box)->ownDraw) {
            draw(box);
        } else {
            Toolkit& tk = toolkit();
            const unsigned changes = tk.treeChanges;
            // Placements of the box from other threads wait for the end of
            // the gap, and the surface stays alive for the function even
            // when it changes the box itself.
            tk.gapBoxes.push_back(box);
            IDirectFBSurface* drawn = box->surface;
            drawn->AddRef(drawn);
            {
                CallbackGap gap;
                ++t_userDraws;
                draw(box);
                --t_userDraws;
            }
            drawn->Release(drawn);
            const auto at = std::find(tk.gapBoxes.begin(), tk.gapBoxes.end(), box);
            if (at != tk.gapBoxes.end()) {
                tk.gapBoxes.erase(at);
            }
            tk.gapEnded.notify_all();
            if (toolkit().treeChanges != changes) {
                return false;
            }
        }
    }
    for (int i = 0; i < box->num_children; ++i) {
        LiteBox* c = box->children[i];
        if (!drawTree(c, ax + c->rect.x, ay + c->rect.y, area)) {
            return false;
        }
    }
    return true;
}

}  // namespace

void waitForUserDraws(LiteBox* root)
{
    if (t_userDraws > 0) {
        return;
    }
    Toolkit& tk = toolkit();
    auto drawing = [&] {
        return std::any_of(tk.gapBoxes.begin(), tk.gapBoxes.end(),
                           [root](const LiteBox* b) { return inSubtree(b, root); });
    };
    while (drawing()) {
        tk.gapEnded.wait(tk.mutex);
    }
}

void forgetUserDraws(LiteBox* box)
{
    std::vector<LiteBox*>& boxes = toolkit().gapBoxes;
    boxes.erase(std::remove(boxes.begin(), boxes.end(), box), boxes.end());
}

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
    // A tree changed under a draw function is walked again from the top,
    // as long as the window is still there; a few times at most, in case a
    // draw function changes it every time.
    const DFBWindowID id = window->id;
    for (int walk = 0; !drawTree(window->box, 0, 0, clip); ++walk) {
        if (walk == 2 || findWindow(id) != window || window->box == nullptr || window->surface == nullptr) {
            return;
        }
    }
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
