// Clearing a large part of a window's surface to transparent black (lock
// held).
#pragma once

#include <directfb.h>

namespace lite {

// Below this many bytes a region is cleared by DirectFB as it always was.
constexpr long kSparingClearBytes = 64 * 1024;

// What a window learnt of its surface's memory: whether the memory at base
// lies in private anonymous memory. Asked again when the surface's memory
// moves.
struct SurfaceMemory {
    const void* base = nullptr;
    bool privateAnonymous = false;
};

// Makes every pixel of area (surface coordinates, clipped to the surface)
// transparent black, committing no memory page that the process never
// touched; false, with nothing written, when the surface's format does not
// hold transparent black as zero bytes or it cannot be locked.
bool clearSparingly(IDirectFBSurface* surface, const DFBRegion& area, SurfaceMemory& memory);

}  // namespace lite
