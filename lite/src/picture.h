// Drawing a decoded picture into a box (lock held).
#pragma once

#include <directfb.h>

namespace lite {

// Draws pic blended by its alpha channel into dst at (x, y, w, h); scaled
// when the sizes differ.
void drawPicture(IDirectFBSurface* dst, IDirectFBSurface* pic, int x, int y, int w, int h);

// Releases a picture and clears the pointer.
void releasePicture(IDirectFBSurface** pic);

}  // namespace lite
