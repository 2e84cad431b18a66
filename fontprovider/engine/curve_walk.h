// Curve contours (the secondary point list) drawn as lines: quadratic
// pieces subdivided until flat, then the mono line drawer at factor 1 or
// the anti-aliased edge drawer at factors 2 and 4.
#pragma once

#include "decoded_records.h"
#include "raster.h"

#include <stdint.h>

namespace zef {

// Points are in output pixels without the shift. The subdivision stack is
// laid in stackBytes at stack; fewer than 128 bytes draw nothing (-1), and
// fewer levels than 32 force flatness at the deepest one that fits.
int drawCurveContours(Raster& r, const OutlinePoint* points, const Contour* contours, uint32_t count,
                      void* stack, uint32_t stackBytes);

}  // namespace zef
