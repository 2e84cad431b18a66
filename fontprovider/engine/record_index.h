// Record indexes: where record n of a glyph, outline or composite area lies.
#pragma once

#include "font_image.h"

#include <stdint.h>

namespace zef {

// Offset of the record from the start of its area; false when the index
// lies outside the image. Record 0 lies at offset 0.
bool glyph_record_offset(const FontImage& img, uint32_t index, uint32_t record, uint32_t indexFormat,
                         uint32_t& offset);

// Absolute position of record n of an area: checks n against count too.
bool recordPosition(const FontImage& img, uint32_t index, uint32_t area, uint32_t count, uint32_t record,
                    uint32_t indexFormat, uint32_t& position);

}  // namespace zef
