// A rectangle the run-in screen's tables can hold: DirectFB's rectangle is
// no literal type.
#pragma once

#include <directfb.h>

struct runin_rect_t {
    int x, y, w, h;
};

inline DFBRectangle toDfb(const runin_rect_t& r)
{
    DFBRectangle d;
    d.x = r.x;
    d.y = r.y;
    d.w = r.w;
    d.h = r.h;
    return d;
}
