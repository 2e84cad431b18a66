// The toolkit headless on a fresh simulated board for the benchmark run,
// with the surfaces the benchmarks share.
#pragma once

#include <lite/lite.h>

#include <string>

namespace litebench {

// Lays a board under a temporary folder, makes it KEY_ROOT, opens the
// toolkit on DirectFB's dummy system at 240x320. Returns false on failure.
bool openOnBoard();
void closeBoard();

// A new 240x320 ARGB surface of these capabilities, or null; the caller
// releases it.
IDirectFBSurface* screenSurface(DFBSurfaceCapabilities caps = DSCAPS_NONE);

// A 240x320 ARGB surface filled with a gradient, the stand-in for a page's
// background picture.
IDirectFBSurface* backgroundPicture();
// The same picture in a premultiplied surface.
IDirectFBSurface* premultipliedPicture();

// Waits until DirectFB has finished every drawing operation queued so far.
void waitIdle();

}  // namespace litebench
