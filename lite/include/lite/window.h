/* Top-level windows of the primary layer. */
#ifndef LITE_WINDOW_H
#define LITE_WINDOW_H

#include <lite/types.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Opaque theme handle; every caller of this product passes NULL. */
typedef struct LiteWindowTheme LiteWindowTheme;

/* Creates a window at rect (any position, also partly or wholly off the
 * screen, any size), with DWCAPS_ALPHACHANNEL or without. layer NULL means
 * the primary layer. The window starts invisible (opacity 0) with a
 * transparent background; windows created later stack above earlier ones. */
DFBResult lite_new_window(IDirectFBDisplayLayer* layer, const DFBRectangle* rect,
                          DFBWindowCapabilities caps, LiteWindowTheme* theme,
                          const char* title, LiteWindow** ret_window);

/* 0 hides the window, 255 shows it fully. The first time a window becomes
 * visible its content is drawn. Callable from any thread. */
DFBResult lite_set_window_opacity(LiteWindow* window, u8 opacity);

DFBResult lite_set_window_background_color(LiteWindow* window, u8 r, u8 g, u8 b, u8 a);
DFBResult lite_set_window_background(LiteWindow* window, const DFBColor* color);

/* Moves the window and keeps window->x/y in step. */
DFBResult lite_set_window_position(LiteWindow* window, int x, int y);

/* Draws the whole window and shows it. */
DFBResult lite_update_window(LiteWindow* window);

/* Closes the window: it is hidden and takes no more input (flag
 * LITE_WINDOW_CLOSED). lite_destroy_window() frees it. */
DFBResult lite_close_window(LiteWindow* window);
DFBResult lite_destroy_window(LiteWindow* window);

/* Installs the key-down/key-up handler, and asks for the keyboard focus. */
DFBResult lite_on_window_keys(LiteWindow* window, LiteWindowEventFunc func);
/* Installs the hook that sees every event of the window first. */
DFBResult lite_on_window_event(LiteWindow* window, LiteWindowEventFunc func);

/* The window whose DirectFB id this is, or NULL. */
LiteWindow* lite_find_window(DFBWindowID id);

#ifdef __cplusplus
}
#endif

#endif
