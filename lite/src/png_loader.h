// PNG files into DirectFB surfaces (toolkit lock held).
#pragma once

#include <directfb.h>

namespace lite {

// Decodes the PNG at path (an absolute product path, resolved under the
// board's root) into a new ARGB surface. A missing or broken file gives
// nullptr and is logged once per path; *result says why.
IDirectFBSurface* loadPng(const char* path, DFBResult* result);

}  // namespace lite
