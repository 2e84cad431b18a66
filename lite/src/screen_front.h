/* Reading the buffer that is on show (the front buffer) of a surface. The
 * public Lock() only reaches the back buffer, which on a double-buffered
 * layer holds the frame before the last one. */
#ifndef LITE_SCREEN_FRONT_H
#define LITE_SCREEN_FRONT_H

#include <directfb.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Copies rect of the front buffer into dst (pitch in bytes), in the
 * surface's own pixel format. */
DFBResult lite_read_front_buffer(IDirectFBSurface* surface, void* dst, int pitch, const DFBRectangle* rect);

#ifdef __cplusplus
}
#endif

#endif
