// A plain box that fills itself with one opaque colour, for tests that look
// at composited pixels before any widget is involved.
#pragma once

#include <lite/lite.h>

#include <stdint.h>

namespace keytest {
namespace ui {

inline DFBResult fillWithMarker(LiteBox* box)
{
    const uint32_t c = static_cast<uint32_t>(box->marker);
    return box->surface->Clear(box->surface, static_cast<u8>(c >> 16), static_cast<u8>(c >> 8),
                               static_cast<u8>(c), 0xFF);
}

// rgb as 0xRRGGBB.
inline LiteBox* solidBox(LiteBox* parent, int x, int y, int w, int h, uint32_t rgb)
{
    LiteBox* box = nullptr;
    if (lite_new_box(&box, parent, x, y, w, h) != DFB_OK) {
        return nullptr;
    }
    box->marker = static_cast<int>(rgb);
    box->Draw = fillWithMarker;
    return box;
}

}  // namespace ui
}  // namespace keytest
