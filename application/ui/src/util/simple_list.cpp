// The list keeps its items' boxes stacked at offset; every change of items,
// separators or scroll bar refreshes (separators, content height, scroll
// bar, offset) and lays out again. A fling and the spring back are chains of
// idle callbacks: each step measures the time since the previous one on
// CLOCK_MONOTONIC, moves by speed x time and queues the next step, so the
// motion keeps its speed however often the loop gets round.
#include "simple_list.h"
#include "widget_ops.h"

#include "numbers.h"
#include "picture_path.h"
#include "time_stamp.h"

#include <lite/box.h>
#include <lite/event_loop.h>

#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

namespace {

constexpr int kRubberBand = 26;
constexpr int kFlingMinSpeed = 101;
// Pixels per second lost per second; flingStep gives it the sign of the speed.
constexpr int kDeceleration = 100;
constexpr int kStopSpeed = 100;
// Past an end a fling brakes with 800 instead of 100 and already stops below 150.
constexpr int kEndDecelerationFactor = 8;
constexpr int kEndStopSpeed = 150;
constexpr int kScrollBarX = 226;
constexpr int kEdgeHeight = 16;
constexpr int kSmallListHeight = 165;
constexpr auto kEdgeTopSmall = picturePath("scroll_top_02.png");
constexpr auto kEdgeTop = picturePath("scroll_top_01.png");
constexpr auto kEdgeBottom = picturePath("scroll_bottom.png");

enum { TOP_CAP, MIDDLE, BOTTOM_CAP };

struct timespec now()
{
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts;
}

int height(const simpleList_t* list)
{
    return list->box->rect.h;
}

bool scrollBarSet(const simpleList_t* list)
{
    // The top cap can stand for all three parts because setSimpleListScrollBar keeps either the
    // whole set or none.
    return list->scrollBarParts[TOP_CAP] != nullptr;
}

void copyPath(char* to, const char* path)
{
    // A longer path is cut to 255 characters and still terminated.
    snprintf(to, SIMPLE_LIST_PATH_SIZE, "%s", path);
}

LiteImage* newImage(simpleList_t* list, const DFBRectangle& rect, const char* path)
{
    LiteImage* image = nullptr;
    if (lite_new_image(list->box, &rect, nullptr, &image) != DFB_OK) {
        return nullptr;
    }
    lite_load_image(image, path);
    return image;
}

// Takes the pointer by reference so that the list's own field becomes null and a second call does
// nothing.
void destroyImage(LiteImage*& image)
{
    if (image != nullptr) {
        lite_destroy_box(LITE_BOX(image));
        image = nullptr;
    }
}

bool hasSeparators(const simpleList_t* list)
{
    return list->separatorPath[0] != '\0';
}

// The thumb's length follows the visible share of the content, its place
// the share scrolled past.
void placeScrollBar(simpleList_t* list)
{
    if (!scrollBarSet(list)) {
        return;
    }
    const int h = height(list);
    // An empty list has height 0, which must not become a divisor.
    const int total = list->contentHeight > 0 ? list->contentHeight : 1;
    LiteBox* top = LITE_BOX(list->scrollBarParts[TOP_CAP]);
    LiteBox* middle = LITE_BOX(list->scrollBarParts[MIDDLE]);
    LiteBox* bottom = LITE_BOX(list->scrollBarParts[BOTTOM_CAP]);

    // With a box of 200 and content of 400 the thumb is 100; caps of 10 each leave 80 for the
    // middle. When the caps alone exceed the thumb, the middle shrinks to 0.
    const int thumb = static_cast<int>(h * (static_cast<double>(h) / total));
    const int caps = top->rect.h + bottom->rect.h;
    middle->rect.h = thumb > caps ? thumb - caps : 0;

    // Offset -100 in the same list gives 50. A fraction moves the thumb down to the next pixel,
    // 50.5 to 51.
    const double start = static_cast<double>(-list->offset) * h / total;
    int y = static_cast<int>(start);
    if (fabs(start - y) > 0.00001) {
        y += 1;
    }
    top->rect.y = y;
    middle->rect.y = top->rect.y + top->rect.h;
    bottom->rect.y = middle->rect.y + middle->rect.h;

    const bool shown = list->scrollBarShown != 0;
    // The edge pictures follow the thumb: the top one shows once the thumb has left the top, the
    // bottom one while it ends short of the box.
    setVisible(list->edgeTop, shown && top->rect.y > 0);
    setVisible(list->edgeBottom, shown && bottom->rect.y + bottom->rect.h < h);
}

void layout(simpleList_t* list)
{
    // Stacking starts at the offset: at -20, with items 50 high and a separator of 2, the first
    // two items land at -20 and 32.
    int y = list->offset;
    for (int i = 0; i < list->count; ++i) {
        LiteBox* box = list->items[i]->box;
        box->rect.y = y;
        y += box->rect.h;
        // The count is checked too, since refreshSeparators may have made fewer images than there
        // are gaps. refresh uses the same test, so the summed height agrees with the layout.
        if (hasSeparators(list) && i < list->count - 1 && i < list->separatorCount) {
            LiteBox* separator = LITE_BOX(list->separators[i]);
            separator->rect.y = y;
            y += separator->rect.h;
        }
    }
    // The bar's rectangles have to be written before the boxes are initialised again and redrawn.
    placeScrollBar(list);
    lite_reinit_box_and_children(list->box);
    lite_update_box(list->box, nullptr);
}

void refreshSeparators(simpleList_t* list)
{
    if (!hasSeparators(list)) {
        return;
    }
    // Is -1 for an empty list: nothing is made and existing separators are hidden. Ten items need
    // at most nine, which is the size of the array.
    const int wanted = list->count - 1;
    while (list->separatorCount < wanted) {
        LiteImage* image = newImage(list, list->separatorRect, list->separatorPath);
        if (image == nullptr) {
            break;
        }
        list->separators[list->separatorCount++] = image;
    }
    // Surplus images are hidden rather than destroyed, ready for when the list grows again.
    for (int i = 0; i < list->separatorCount; ++i) {
        setVisible(list->separators[i], i < wanted);
    }
}

void refreshScrollBar(simpleList_t* list)
{
    if (!scrollBarSet(list)) {
        return;
    }
    if (list->contentHeight > height(list)) {
        for (LiteImage* part : list->scrollBarParts) {
            setVisible(part, true);
        }
        list->scrollBarShown = 1;
        placeScrollBar(list);
        // The edges and the bar draw over the items.
        lite_bring_box_to_front(LITE_BOX(list->edgeTop));
        lite_bring_box_to_front(LITE_BOX(list->edgeBottom));
        // The bar parts come last so that they end up above the edge pictures as well.
        for (LiteImage* part : list->scrollBarParts) {
            lite_bring_box_to_front(LITE_BOX(part));
        }
    } else {
        for (LiteImage* part : list->scrollBarParts) {
            setVisible(part, false);
        }
        list->scrollBarShown = 0;
        setVisible(list->edgeTop, false);
        setVisible(list->edgeBottom, false);
    }
}

void refresh(simpleList_t* list)
{
    // The order matters: the number of separators goes into the content height, and that height
    // decides on the scroll bar and the offset.
    refreshSeparators(list);
    int total = 0;
    for (int i = 0; i < list->count; ++i) {
        total += list->items[i]->box->rect.h;
        if (hasSeparators(list) && i < list->count - 1 && i < list->separatorCount) {
            total += list->separatorRect.h;
        }
    }
    list->contentHeight = total;
    refreshScrollBar(list);
    // Content that fits cannot be scrolled, so a leftover offset would leave it displaced.
    if (list->contentHeight <= height(list)) {
        list->offset = 0;
    }
    layout(list);
}

// Moves the content by d; past either end the move is damped the more the
// further it already lies out, and held at 26 pixels.
void moveBy(simpleList_t* list, int d)
{
    const int h = height(list);
    const int total = list->contentHeight;
    const int moved = list->offset + d;
    // Both ends stay at or beyond the box's edges, so the move is taken undamped.
    if (moved <= 0 && moved + total >= h) {
        list->offset = moved;
        return;
    }
    if (moved <= 0) {
        // Below the bottom end. With box 200, content 500 and offset -310 the gap is 10, the
        // factor (200 - 50) / 200 = 0.75, and a move of -20 becomes -15. While the content is
        // still in range the gap is not positive and the clamp gives the full move.
        const int over = h - (list->offset + total);
        const float factor = clamp(static_cast<float>(h - 5 * over) / static_cast<float>(h), 0.0f, 1.0f);
        list->offset = static_cast<int>(static_cast<float>(list->offset) + static_cast<float>(d) * factor);
        if (h - (list->offset + total) > kRubberBand) {
            list->offset = h - total - kRubberBand;
        }
        return;
    }
    // The same damping at the top: at offset 20 in a box of 200 the factor is 0.5, so a move of 10
    // adds 5.
    const float factor = clamp(static_cast<float>(h - 5 * list->offset) / static_cast<float>(h), 0.0f, 1.0f);
    list->offset = static_cast<int>(static_cast<float>(list->offset) + static_cast<float>(d) * factor);
    if (list->offset > kRubberBand) {
        list->offset = kRubberBand;
    }
}

bool scrollable(const simpleList_t* list)
{
    return list->contentHeight > height(list);
}

void queueStep(simpleList_t* list, LiteIdleFunc step)
{
    int id = 0;
    // The id is kept so that stopSimpleListAnim can remove the step. If queueing fails, 0 is
    // stored and the motion ends where it is.
    list->idleCallback = lite_enqueue_idle_callback(step, list, &id) == DFB_OK ? id : 0;
}

// How far the content lies out of its range: above 0 pulled down past the
// top, below 0 pushed up past the bottom.
int overshoot(const simpleList_t* list)
{
    // Box 200, content 500 and offset -310 give -10. The result is a distance out of range only
    // once springBack has found the content out: an in-range offset of -100 gives 200 here, not 0.
    const int total = list->contentHeight;
    if (total >= height(list) && list->offset < 0) {
        return list->offset + total - height(list);
    }
    return list->offset;
}

int springStep(void* data)
{
    simpleList_t* list = static_cast<simpleList_t*>(data);
    // This callback has fired, so its id must not be left for stopSimpleListAnim to remove.
    list->idleCallback = 0;
    const struct timespec t = now();
    const int ov = overshoot(list);
    if (ov == 0) {
        return 0;
    }
    const int32_t dt = diff_ms(t, list->stamp);
    // Moves against the overshoot: 20 pixels out at speed 400, 16 ms give -6.
    const int d = static_cast<int>(static_cast<int64_t>(dt) * (-sign(ov) * list->speed) / 1000);
    // The stamp is left alone here, so short intervals add up until they make a whole pixel.
    // Renewing it would stall the motion in a fast loop.
    if (dt < 1 || d == 0) {
        queueStep(list, springStep);
        return 0;
    }
    if (abs(d) < abs(ov)) {
        list->offset += d;
        list->stamp = t;
        queueStep(list, springStep);
    } else {
        // The last step takes exactly the remaining distance, so the content lands on its end
        // without crossing it, and no further step is queued.
        list->offset -= ov;
    }
    layout(list);
    return 0;
}

void springBack(simpleList_t* list)
{
    const int total = list->contentHeight;
    const int h = height(list);
    // Content shorter than the box rests at 0, so any negative offset counts as out; taller
    // content is out when its bottom has risen above the box's.
    const bool out = list->offset > 0 || (list->offset < 0 && (total < h || list->offset + total < h));
    if (!out) {
        return;
    }
    // Two box heights per second: in a box of 200 the full 26 pixels take about 65 ms. The stamp
    // must be set before the first step measures from it.
    list->speed = 2 * h;
    list->stamp = now();
    queueStep(list, springStep);
}

int flingStep(void* data)
{
    simpleList_t* list = static_cast<simpleList_t*>(data);
    list->idleCallback = 0;
    const struct timespec t = now();
    const int32_t dt = diff_ms(t, list->stamp);
    const int d = static_cast<int>(static_cast<int64_t>(dt) * list->speed / 1000);
    // As in springStep, the old stamp stays so that the time is not lost.
    if (dt <= 0 || d == 0) {
        queueStep(list, flingStep);
        return 0;
    }
    int deceleration = sign(list->speed) * kDeceleration;
    int stopSpeed = kStopSpeed;
    // Tests the undamped target, so the stronger braking begins with the step that reaches the top
    // or passes the bottom.
    if (list->offset + d >= 0 || list->offset + d + list->contentHeight < height(list)) {
        deceleration *= kEndDecelerationFactor;
        stopSpeed = kEndStopSpeed;
    }
    const int before = list->offset;
    moveBy(list, d);
    layout(list);
    // At speed 500 and 16 ms the step moves 8 pixels and leaves 499; past an end 488. A negative
    // speed has a negative deceleration, so it also tends to 0.
    const int speed = static_cast<int>(list->speed - static_cast<int64_t>(dt) * deceleration / 1000);
    // Ends when the speed reaches zero or changes sign, falls below the stop speed, or the content
    // no longer moves, as when held at the rubber band's limit. springBack then returns it if it
    // lies out and does nothing otherwise.
    if (static_cast<int64_t>(speed) * list->speed < 1 || abs(speed) < stopSpeed || list->offset == before) {
        list->speed = 0;
        springBack(list);
        return 0;
    }
    list->stamp = t;
    list->speed = speed;
    queueStep(list, flingStep);
    return 0;
}

simpleListItem_t* newItem(LiteBox* box)
{
    // The item belongs to no list until it is added or inserted.
    simpleListItem_t* item = static_cast<simpleListItem_t*>(calloc(1, sizeof(simpleListItem_t)));
    if (item != nullptr) {
        item->box = box;
    }
    return item;
}

}  // namespace

simpleList_t* createSimpleList(LiteBox* parent, int x, int y, int w, int h)
{
    // Zeroed memory is the valid starting state: no items, empty paths, no images and no
    // animation.
    simpleList_t* list = static_cast<simpleList_t*>(calloc(1, sizeof(simpleList_t)));
    if (list == nullptr) {
        return nullptr;
    }
    if (lite_new_box(&list->box, parent, x, y, w, h) != DFB_OK) {
        free(list);
        return nullptr;
    }
    return list;
}

simpleListItem_t* createSimpleListItemRect(simpleList_t* list, int x, int y, int w, int h)
{
    LiteBox* box = nullptr;
    if (list == nullptr || lite_new_box(&box, list->box, x, y, w, h) != DFB_OK) {
        return nullptr;
    }
    return newItem(box);
}

simpleListItem_t* createSimpleListItem(simpleList_t* list, LiteBox* box)
{
    if (list == nullptr || box == nullptr || lite_init_box_at(box, list->box, nullptr) != DFB_OK) {
        return nullptr;
    }
    return newItem(box);
}

int getSimpleListItemIndex(simpleList_t* list, simpleListItem_t* item)
{
    // Items are matched by pointer, and slots past count are not looked at.
    for (int i = 0; i < list->count; ++i) {
        if (list->items[i] == item) {
            return i;
        }
    }
    return -1;
}

int getSimpleListItemCount(simpleList_t* list)
{
    return list->count;
}

int addSimpleListItem(simpleList_t* list, simpleListItem_t* item)
{
    // A second entry for the same item would give one box two places in the stack.
    if (item == nullptr || list->count >= SIMPLE_LIST_MAX_ITEMS || getSimpleListItemIndex(list, item) >= 0) {
        return 0;
    }
    list->items[list->count++] = item;
    // Needed for an item that removeSimpleListItem hid earlier.
    lite_set_box_visible(item->box, 1);
    refresh(list);
    return 1;
}

int insertSimpleListItem(simpleList_t* list, simpleListItem_t* item, int index)
{
    if (item == nullptr || index < 0 || list->count >= SIMPLE_LIST_MAX_ITEMS) {
        return 0;
    }
    const int at = getSimpleListItemIndex(list, item);
    if (at >= 0) {
        if (index >= list->count) {
            return 0;
        }
        // A swap leaves count and visibility alone, but differing heights still require a new
        // layout.
        list->items[at] = list->items[index];
        list->items[index] = item;
        refresh(list);
        return 1;
    }
    if (index >= list->count) {
        return addSimpleListItem(list, item);
    }
    // count is below ten here, so the shift stays inside the array. Inserting at 1 of 4 moves
    // three pointers.
    memmove(&list->items[index + 1], &list->items[index],
            static_cast<size_t>(list->count - index) * sizeof list->items[0]);
    list->items[index] = item;
    list->count++;
    lite_set_box_visible(item->box, 1);
    refresh(list);
    return 1;
}

int removeSimpleListItem(simpleList_t* list, simpleListItem_t* item)
{
    const int at = getSimpleListItemIndex(list, item);
    if (at < 0) {
        return 0;
    }
    memmove(&list->items[at], &list->items[at + 1], static_cast<size_t>(list->count - at - 1) * sizeof list->items[0]);
    list->count--;
    // Clears the slot that the shift left as a duplicate. The item itself is not freed and can be
    // added again.
    list->items[list->count] = nullptr;
    lite_set_box_visible(item->box, 0);
    refresh(list);
    return 1;
}

void setSimpleListSeparator(simpleList_t* list, const char* path, int x, int y, int w, int h)
{
    // The path alone decides whether anything changed: the same path with another rectangle
    // returns here.
    if ((path == nullptr && !hasSeparators(list)) || (path != nullptr && strcmp(path, list->separatorPath) == 0)) {
        return;
    }
    // The old images must go so that refresh makes new ones from the new path. An empty path ends
    // up like null, without separators.
    for (int i = 0; i < list->separatorCount; ++i) {
        destroyImage(list->separators[i]);
    }
    list->separatorCount = 0;
    list->separatorPath[0] = '\0';
    if (path != nullptr && path[0] != '\0') {
        copyPath(list->separatorPath, path);
        list->separatorRect = DFBRectangle{x, y, w, h};
    }
    refresh(list);
}

void setSimpleListScrollBar(simpleList_t* list, const char* const* paths, DFBRectangle* rects)
{
    // The old bar is removed first in every case, so null arguments need no branch of their own.
    for (int i = 0; i < 3; ++i) {
        destroyImage(list->scrollBarParts[i]);
        list->scrollBarPaths[i][0] = '\0';
    }
    destroyImage(list->edgeTop);
    destroyImage(list->edgeBottom);
    list->scrollBarShown = 0;
    if (paths != nullptr && rects != nullptr) {
        for (int i = 0; i < 3; ++i) {
            copyPath(list->scrollBarPaths[i], paths[i] != nullptr ? paths[i] : "");
            rects[i].x = kScrollBarX;
            list->scrollBarParts[i] = newImage(list, rects[i], list->scrollBarPaths[i]);
        }
        list->scrollBarShown = 1;
        const int h = height(list);
        list->edgeTop = newImage(list, DFBRectangle{0, 0, 240, kEdgeHeight}, h < kSmallListHeight ? kEdgeTopSmall : kEdgeTop);
        list->edgeBottom = newImage(list, DFBRectangle{0, h - kEdgeHeight, 240, kEdgeHeight}, kEdgeBottom);
        // A bar missing a part is dropped whole, which is what scrollBarSet relies on.
        if (!scrollBarSet(list) || list->scrollBarParts[MIDDLE] == nullptr || list->scrollBarParts[BOTTOM_CAP] == nullptr) {
            for (int i = 0; i < 3; ++i) {
                destroyImage(list->scrollBarParts[i]);
            }
            list->scrollBarShown = 0;
        }
    }
    // Hides the new bar again if the content fits the box.
    refresh(list);
}

int checkIsInListField(simpleList_t* list, int x, int y)
{
    // For a box at y 40 with height 200, the rows 41 to 239 count as inside.
    const DFBRectangle& r = list->box->rect;
    return lite_is_box_visible(list->box) && x > r.x && x < r.x + r.w && y > r.y && y < r.y + r.h ? 1 : 0;
}

void stopSimpleListAnim(simpleList_t* list)
{
    // The content stays where the animation left it, even past an end; dragEnd starts the way
    // back.
    if (list->idleCallback != 0) {
        lite_remove_idle_callback(list->idleCallback);
        list->idleCallback = 0;
    }
}

void dragStart(simpleList_t* list)
{
    stopSimpleListAnim(list);
}

void draging(simpleList_t* list, int dy)
{
    if (!scrollable(list)) {
        return;
    }
    moveBy(list, dy);
    layout(list);
}

void dragEnd(simpleList_t* list, int speed)
{
    if (!scrollable(list)) {
        return;
    }
    // The list remembers one callback id, so an earlier chain must be stopped before another is
    // queued.
    stopSimpleListAnim(list);
    // The sign gives the direction, so a release at -101 flings as well.
    if (abs(speed) >= kFlingMinSpeed) {
        list->speed = speed;
        list->stamp = now();
        queueStep(list, flingStep);
        return;
    }
    springBack(list);
}
