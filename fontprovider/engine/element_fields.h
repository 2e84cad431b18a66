// Field readers shared by glyph elements and composite components.
#pragma once

#include "decoded_records.h"
#include "font_image.h"

#include <stdint.h>

namespace zef {

// Index format 0: offsets by the second byte, sizes by the first.
void readPlacementFormat0(Cursor& c, uint32_t a, uint32_t b, bool oneByte, Placement& p);

// Index formats 1 and 2: every field by the 16-bit flag word.
void readPlacementFormat12(Cursor& c, uint32_t flags, bool oneByte, Placement& p);

// A size condition of the given kind (1..3) as stored after an element.
uint16_t readSizeCondition(Cursor& c, uint32_t kind);

}  // namespace zef
