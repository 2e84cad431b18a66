/* The records of the widget toolkit that its callers read and write
 * directly: boxes (the tree every widget lives in) and windows. */
#ifndef LITE_TYPES_H
#define LITE_TYPES_H

#include <directfb.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct LiteBox LiteBox;
typedef struct LiteWindow LiteWindow;

/* Kinds of box. Callers test the three widget codes that take presses and
 * texts, so their values are fixed; the others only have to differ. */
typedef enum {
    LITE_TYPE_BOX = 0x0000,
    LITE_TYPE_WINDOW = 0x0100,
    LITE_TYPE_BUTTON = 0x8001,
    LITE_TYPE_IMAGE = 0x8002,
    LITE_TYPE_LABEL = 0x8004,
    LITE_TYPE_TEXT_BUTTON = 0x8008,
    LITE_TYPE_PROGRESSBAR = 0x8010
} LiteBoxType;

/* Mouse handler of a box: the point is relative to the box. */
typedef int (*LiteBoxMouseFunc)(LiteBox* box, int x, int y, DFBInputDeviceButtonIdentifier button);

/* Draws the box's own content into box->surface (box coordinates); the
 * surface's clip is already set to the area being redrawn. */
typedef DFBResult (*LiteBoxDrawFunc)(LiteBox* box);

/* Frees the box and its whole subtree. It does not touch the parent's child
 * array: callers that empty a parent themselves (destroy every child, then
 * free the array) rely on that. lite_destroy_box() unlinks first. */
typedef DFBResult (*LiteBoxDestroyFunc)(LiteBox* box);

struct LiteBox {
    LiteBoxType type;
    /* Position relative to the parent box, and size. Writes take effect
     * with lite_reinit_box_and_children(). */
    DFBRectangle rect;

    LiteBox* parent;
    /* Children in the order they were added; the last one draws on top and
     * is hit first. The array is malloc()ed; a caller that frees it must
     * set num_children to 0. */
    LiteBox** children;
    int num_children;

    int is_visible;
    int is_active;
    /* While set, every mouse event on this box goes to its own handlers and
     * hit-testing does not descend into its children. */
    int catches_all_events;
    /* Free for the application: the toolkit never reads it. */
    int marker;

    /* A sub-surface of the window surface covering rect, clipped to the
     * parent (renewed by lite_reinit_box_and_children). */
    IDirectFBSurface* surface;
    LiteWindow* window;

    LiteBoxMouseFunc OnMotion;
    LiteBoxMouseFunc OnButtonDown;
    LiteBoxMouseFunc OnButtonUp;

    LiteBoxDrawFunc Draw;
    LiteBoxDestroyFunc Destroy;

    /* Owned by the toolkit. */
    void* priv;
};

/* Window flags. */
enum {
    /* Closed or being destroyed: the window takes no more input. */
    LITE_WINDOW_CLOSED = 0x200
};

/* Window event hook; a non-zero result means "handled", and the toolkit's
 * own handling of that event is skipped. */
typedef int (*LiteWindowEventFunc)(LiteWindow* window, DFBWindowEvent* event);

struct LiteWindow {
    /* The root box: covers the whole window, rect at (0, 0). */
    LiteBox* box;
    IDirectFBWindow* window;
    IDirectFBSurface* surface;
    DFBWindowID id;
    unsigned int flags;
    DFBWindowCapabilities caps;

    /* Position on the screen and size, kept up to date by the toolkit's own
     * moves and by the window's position and size events. */
    int x;
    int y;
    int width;
    int height;

    DFBColor bg_color;
    unsigned char opacity;

    /* While set, the window asks for the keyboard focus whenever its event
     * loop runs, so the hardware keys reach it. */
    int handle_keys;
    /* Called with every key-down and key-up event of the window. */
    LiteWindowEventFunc OnKey;
    /* Called first with every event of the window (keys, mouse, moves). */
    LiteWindowEventFunc OnWindowEvent;

    /* Owned by the toolkit. */
    void* priv;
};

#ifdef __cplusplus
}

/* The widget's box, or null for no widget: pages keep a null pointer for a
 * widget the toolkit refused and pass it on as a box. */
template <typename Widget>
inline auto lite_box_of(Widget* widget) -> decltype(&widget->box)
{
    return widget != nullptr ? &widget->box : nullptr;
}
#define LITE_BOX(widget) lite_box_of(widget)
#else
#define LITE_BOX(widget) (&(widget)->box)
#endif

#endif
