// Everything one glyph request works with: the request, the font's header,
// the found glyph, the placement values of the current glyph, the
// rasteriser's state and the rest of the caller's work buffer.
#pragma once

#include "decoded_records.h"
#include "font_image.h"
#include "pac_header.h"
#include "raster.h"
#include "work_space.h"
#include "zef_engine.h"

#include <stdint.h>

namespace zef {

constexpr uint32_t kDecodeReserve = 2048;  // work space a decoder needs left
constexpr uint32_t kStackBytes = 1152;     // 32 subdivision levels of nine words

struct GlyphRenderContext {
    GlyphRequest* req = nullptr;
    FontImage img;
    PacHeader hdr{};
    int32_t glyph = -1;
    bool oneByte = false;  // coordinate format 1 in effect (header or glyph)

    int cellWidth = 0;
    int cellHeight = 0;
    int flags = 0;      // request flags
    int weight = 0;
    int slant = 0;      // pixels at the top row, 0 when none
    int rotation = 0;   // degrees, 0 when none
    int levels = 16;
    int percent = 100;  // stroke percentage
    bool weightMode = true;
    int bitmapRows = 0;     // of the rotated box
    int bitmapColumns = 0;
    int sine = 0;       // rotation, x1000
    int cosine = 1000;
    int txSuper = 0;    // rotation translations
    int tySuper = 0;
    int txPixel = 0;
    int tyPixel = 0;
    int adjust[4] = {0, 0, 0, 0};
    int offsetX = 0;    // position offset of the glyph, 1/256 em
    int offsetY = 0;
    int pixelShiftX = 0;  // position offset in output pixels
    int pixelShiftY = 0;

    Raster raster;
    WorkSpace work;
};

// Scale unit of element and component sizes.
inline uint32_t sizeUnit(const GlyphRenderContext& ctx) { return ctx.oneByte ? 128u : 16384u; }

}  // namespace zef
