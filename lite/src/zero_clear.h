// Clearing a large part of a window's surface to transparent black (lock
// held).
#pragma once

#include <directfb.h>

namespace lite {

// Below this many bytes a region is cleared by DirectFB as it always was.
constexpr long kSparingClearBytes = 64 * 1024;

// Makes every pixel of area (surface coordinates, clipped to the surface)
// transparent black, committing no memory page that the process never
// touched; false, with nothing written, when the surface's format does not
// hold transparent black as zero bytes or it cannot be locked.
bool clearSparingly(IDirectFBSurface* surface, const DFBRegion& area);

}  // namespace lite
