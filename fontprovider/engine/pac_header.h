// The fixed header of a .pac font file.
#pragma once

#include "font_image.h"

#include <stdint.h>

namespace zef {

struct PacHeader {
    uint32_t encodingCount;
    uint32_t encodingTable;
    uint32_t reserved10;
    uint32_t outlineCount;
    uint32_t outlineIndex;
    uint32_t outlineArea;
    uint32_t compositeCount;
    uint32_t compositeIndex;
    uint32_t compositeArea;
    uint32_t glyphCount;
    uint32_t glyphIndex;
    uint32_t glyphArea;
    uint32_t defaultWidth;   // 1/256 em, low 16 bits
    uint32_t defaultHeight;  // 1/256 em, low 16 bits
    uint32_t strokeTable[4];
    uint32_t coordinateFormat;
    uint32_t strikeTable;
    uint32_t strikeCount;
    uint32_t indexFormat;
};

constexpr uint32_t kPacHeaderBytes = 0x100;

// False when the image is too short to hold a header. Record counts with
// their top bit set read as 0.
bool readPacHeader(const FontImage& img, PacHeader& h);

}  // namespace zef
