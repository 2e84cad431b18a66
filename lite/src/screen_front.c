/*
 * Checks its arguments, finds the core surface behind a public DirectFB surface and has the core
 * copy a rectangle of its front buffer to the caller's memory.
 */
#include "screen_front.h"

#include <core/surface.h>
#include <display/idirectfbsurface.h>

DFBResult lite_read_front_buffer(IDirectFBSurface* surface, void* dst, int pitch, const DFBRectangle* rect)
{
    IDirectFBSurface_data* data;
    if (surface == NULL || dst == NULL || rect == NULL) {
        return DFB_INVARG;
    }
    data = (IDirectFBSurface_data*)surface->priv;
    if (data == NULL || data->surface == NULL) {
        return DFB_DEAD;
    }
    return dfb_surface_read_buffer(data->surface, CSBR_FRONT, dst, pitch, rect);
}
