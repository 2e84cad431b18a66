// The record of one page or overlay. Each page has one static record; the
// UI framework links created records into its most-recently-used list and
// drives the page through the callbacks.
#pragma once

#include <lite/types.h>

#include <stdint.h>

// The record is created (onCreate has run and the window holds its widgets).
constexpr uint32_t ACTIVITY_FLAG_CREATED = 0x2;

// Where onCreate builds a page: centre, left or right of the current one.
enum {
    ACTIVITY_POSITION_CENTER = 1,
    ACTIVITY_POSITION_LEFT = 2,
    ACTIVITY_POSITION_RIGHT = 4,
};

// onMouse actions.
enum {
    ACTIVITY_MOUSE_DOWN = 0,
    ACTIVITY_MOUSE_MOVE = 1,
    ACTIVITY_MOUSE_UP = 2,
};

// A box of the page and its offset from the page's base position.
typedef struct ui_layout_t {
    LiteBox* box;
    int dx;
    int dy;
} ui_layout_t;

typedef struct activity_t activity_t;

struct activity_t {
    activity_t* next;
    // The previous record's next field, or the list's head field.
    activity_t** prevLink;
    uint32_t flags;
    LiteWindow* window;
    // Base position of the page: x -240 left, 0 centre, 240 right.
    int x;
    int y;
    int layoutCount;
    ui_layout_t* layouts;
    int (*onCreate)(int position, activity_t* activity);
    void (*willAppear)(activity_t* activity);
    void (*onStart)(activity_t* activity);
    void (*onStop)(activity_t* activity);
    void (*onExit)(activity_t* activity);
    int (*onEvent)(int id, void* arg);
    void (*onMouse)(int action, int x, int y);
};
