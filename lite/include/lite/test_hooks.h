/* Hooks for driving and observing the toolkit headless in tests: sending
 * window events, reading back the composited screen, counting calls. */
#ifndef LITE_TEST_HOOKS_H
#define LITE_TEST_HOOKS_H

#include <lite/image.h>
#include <lite/types.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Hands an event to the window through DirectFB's window event path (the
 * window's event mask applies); it arrives in the toolkit's event buffer a
 * moment later. x/y of mouse events are window-relative. */
DFBResult lite_test_send_window_event(LiteWindow* window, const DFBWindowEvent* event);

/* Copies the composited screen (the primary layer's surface) as 0xAARRGGBB
 * pixels into argb, pitch in pixels. The area copied is the smaller of the
 * screen and width x height. */
DFBResult lite_test_read_screen(u32* argb, int width, int height, int pitch);

/* 1 when the image box holds a decoded picture, 0 when it is empty. */
int lite_test_image_has_picture(LiteImage* image);

/* Counting of the toolkit's public calls by function name. */
void lite_test_trace_enable(int enable);
void lite_test_trace_reset(void);
int lite_test_trace_count(const char* function);

#ifdef __cplusplus
}
#endif

#endif
