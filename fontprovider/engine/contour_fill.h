// Filling one outline: the crossing table and subdivision stack laid over
// the free work space, the main contours walked into crossings (quadratic
// pieces subdivided until flat), then the rows sorted and filled.
#pragma once

#include "decoded_records.h"
#include "raster.h"
#include "work_space.h"

#include <stdint.h>

namespace zef {

constexpr int kStackLevels = 32;
constexpr int kLevelWords = 9;

// Lays the table over all but the last 1152 bytes of the free space and
// the stack over those; -1 (nothing laid) when they do not fit.
int prepareFill(Raster& r, WorkSpace& w, int32_t*& stack);

// Walks the contours (placed points without the position shift) into the
// table; -1 when a row overflowed on an intermediate crossing.
int walkMainContours(Raster& r, const OutlinePoint* points, const Contour* contours, uint32_t count,
                     int32_t* stack);

// Sorts the rows and fills them into the output (factor 1) or reduces
// them (factors 2 and 4).
void finishFill(Raster& r);

}  // namespace zef
