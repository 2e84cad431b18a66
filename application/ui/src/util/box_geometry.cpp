// Moving and sizing boxes under the toolkit's lock, window positions, the touch queue and the title separators.
#include "box_geometry.h"

#include "picture_path.h"

#include <lite/box.h>
#include <lite/event_loop.h>

namespace {

constexpr int kTitleWidth = 240;
constexpr int kHeadlineHeight = 56;
constexpr int kSeparatorHeight = 3;
constexpr auto kHeadline = picturePath("headline_mainhero.png");
constexpr auto kSeparator = picturePath("separator.png");

// Boxes are placed on the UI thread while animation threads draw the tree:
// the rectangle and the surfaces change together under the toolkit's lock.
void place(LiteBox* box, const DFBRectangle& rect)
{
    lite_set_box_rect(box, &rect);
    // Updating the parent instead of the box also repaints the area the box has just left.
    lite_update_box(box->parent, nullptr);
}

}  // namespace

// Keeps the current width and height.
void utilSetLiteBoxPosition(LiteBox* box, int x, int y)
{
    if (box == nullptr) {
        return;
    }
    place(box, DFBRectangle{x, y, box->rect.w, box->rect.h});
}

// Keeps the top left corner, so the box grows or shrinks to the right and down.
void utilSetLiteBoxSize(LiteBox* box, int width, int height)
{
    if (box == nullptr) {
        return;
    }
    place(box, DFBRectangle{box->rect.x, box->rect.y, width, height});
}

// Position and size change in one step, with one redraw instead of the two that the separate calls
// would cost.
void utilSetLiteBox(LiteBox* box, int x, int y, int width, int height)
{
    if (box == nullptr) {
        return;
    }
    place(box, DFBRectangle{x, y, width, height});
}

// The shift starts from the current rectangle, so calls add up: a box at x 10 shifted twice by 5
// ends at 20.
void boxShift(LiteBox* box, int dx, int dy)
{
    if (box == nullptr) {
        return;
    }
    place(box, DFBRectangle{box->rect.x + dx, box->rect.y + dy, box->rect.w, box->rect.h});
}

int getXPos(LiteWindow* window)
{
    int x = 0;
    int y = 0;
    // A null window, or one that has no DirectFB window yet, reads as 0.
    if (window != nullptr && window->window != nullptr) {
        window->window->GetPosition(window->window, &x, &y);
    }
    return x;
}

int getYPos(LiteWindow* window)
{
    int x = 0;
    int y = 0;
    // As in getXPos, 0 stands for no window.
    if (window != nullptr && window->window != nullptr) {
        window->window->GetPosition(window->window, &x, &y);
    }
    return y;
}

void clear_touch_events(void)
{
    IDirectFBEventBuffer* events = nullptr;
    if (lite_get_event_buffer(&events) == DFB_OK && events != nullptr) {
        // The buffer belongs to the toolkit's event loop, so key and window events are dropped
        // along with the touches.
        events->Reset(events);
    }
}

LiteImage* add_hero_title_seperator(activity_t* activity, int y, bool headline)
{
    if (activity == nullptr || activity->window == nullptr) {
        return nullptr;
    }
    // The flag picks height and picture together: 56 px for the headline, 3 px for the separator.
    const DFBRectangle rect{0, y, kTitleWidth, headline ? kHeadlineHeight : kSeparatorHeight};
    LiteImage* image = nullptr;
    if (lite_new_image(activity->window->box, &rect, nullptr, &image) != DFB_OK) {
        return nullptr;
    }
    lite_load_image(image, headline ? kHeadline : kSeparator);
    return image;
}

void redrawBoxInParent(LiteBox* box)
{
    if (box == nullptr || box->parent == nullptr) {
        return;
    }
    // A DFBRegion includes its last column and row, hence the - 1: x 10 with width 20 covers
    // columns 10 to 29.
    const DFBRegion region{box->rect.x, box->rect.y, box->rect.x + box->rect.w - 1, box->rect.y + box->rect.h - 1};
    lite_draw_box(box->parent, &region, DFB_TRUE);
}
