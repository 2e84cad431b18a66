// The vertically scrolling list of the pages: a box that clips up to ten
// item boxes stacked from top to bottom, with optional separator images
// between the items and an optional scroll bar. It follows the finger,
// flings with deceleration, resists past its ends with a rubber band of at
// most 26 pixels and springs back. Everything here runs on the UI thread:
// the page's touch handler feeds it and the animation steps are the
// toolkit's idle callbacks.
#pragma once

#include <lite/image.h>
#include <lite/types.h>

#include <stdint.h>
#include <time.h>

constexpr int SIMPLE_LIST_MAX_ITEMS = 10;
constexpr int SIMPLE_LIST_PATH_SIZE = 256;

// An item: the page puts its content into the box.
typedef struct simpleListItem_t {
    LiteBox* box;
} simpleListItem_t;

typedef struct simpleList_t {
    // y of the content's top in the box: 0 at rest at the top, negative when
    // scrolled down, up to 26 when pulled down past the top.
    int32_t offset;
    LiteBox* box;
    int32_t count;
    // Heights of all items and the separators between them.
    int32_t contentHeight;
    simpleListItem_t* items[SIMPLE_LIST_MAX_ITEMS];
    // The running animation step's idle callback; 0 when none.
    int idleCallback;
    // Pixels per second of the running animation.
    int32_t speed;
    // CLOCK_MONOTONIC time of the last animation step.
    struct timespec stamp;
    // "" when the list has no separators.
    char separatorPath[SIMPLE_LIST_PATH_SIZE];
    int32_t separatorCount;
    DFBRectangle separatorRect;
    LiteImage* separators[SIMPLE_LIST_MAX_ITEMS - 1];
    uint8_t scrollBarShown;
    // Top cap, middle and bottom cap; "" and none until a scroll bar is set.
    char scrollBarPaths[3][SIMPLE_LIST_PATH_SIZE];
    LiteImage* scrollBarParts[3];
    // Shown while content lies beyond the top or the bottom edge.
    LiteImage* edgeTop;
    LiteImage* edgeBottom;
} simpleList_t;

// A list with its own box at the rectangle in parent. The page frees the
// list and its items (free()); the boxes go with their window.
simpleList_t* createSimpleList(LiteBox* parent, int x, int y, int w, int h);
// A new item with a new box at the rectangle inside the list's box.
simpleListItem_t* createSimpleListItemRect(simpleList_t* list, int x, int y, int w, int h);
// A new item around box, which moves into the list's box at its own
// rectangle.
simpleListItem_t* createSimpleListItem(simpleList_t* list, LiteBox* box);

// 1 when added at the end; 0 for a full list or an item already listed.
int addSimpleListItem(simpleList_t* list, simpleListItem_t* item);
// A listed item trades places with the item at index; a new one goes to
// index and the rest move down. 1 on success, 0 otherwise.
int insertSimpleListItem(simpleList_t* list, simpleListItem_t* item, int index);
// 1 when removed (the gap closes and the item's box is hidden); 0 when not
// listed.
int removeSimpleListItem(simpleList_t* list, simpleListItem_t* item);
int getSimpleListItemIndex(simpleList_t* list, simpleListItem_t* item);
int getSimpleListItemCount(simpleList_t* list);

// The separator image between every two items, at the rectangle (its y set
// by the layout); a null path removes the separators.
void setSimpleListSeparator(simpleList_t* list, const char* path, int x, int y, int w, int h);
// The scroll bar's top cap, middle and bottom cap at the right edge (x 226,
// also written back into rects); null paths remove it.
void setSimpleListScrollBar(simpleList_t* list, const char* const* paths, DFBRectangle* rects);

// 1 when the list is visible and (x, y), in its parent's coordinates, lies
// strictly inside the list's box.
int checkIsInListField(simpleList_t* list, int x, int y);

// The finger went down: any animation stops.
void dragStart(simpleList_t* list);
// The finger moved by dy.
void draging(simpleList_t* list, int dy);
// The finger left with speed (pixels per second): a fling from 101 up, else
// the spring back.
void dragEnd(simpleList_t* list, int speed);
void stopSimpleListAnim(simpleList_t* list);
