// Drawing a decoded picture into a box (lock held).
#pragma once

#include <directfb.h>

#include <stdint.h>

namespace lite {

// Draws pic blended by its alpha channel into dst at (x, y, w, h); scaled
// when the sizes differ.
void drawPicture(IDirectFBSurface* dst, IDirectFBSurface* pic, int x, int y, int w, int h);

// Notes a new picture's alpha from its pixels (B, G, R, A bytes, rows of
// width pixels), so that drawing it at its own size takes DirectFB's fast
// paths with the same pixels as the blend.
void notePicture(IDirectFBSurface* pic, const uint8_t* bgra, int width, int height);

// A new ARGB surface of width x height for a picture's pixels, or null;
// *result is DirectFB's answer (DFB_DEAD without the toolkit).
IDirectFBSurface* newPictureSurface(int width, int height, DFBResult* result);

// Releases a picture and clears the pointer.
void releasePicture(IDirectFBSurface** pic);

}  // namespace lite
