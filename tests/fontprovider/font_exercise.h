// Runs every reader and rasteriser stage over an untrusted font image, as
// the fuzz target and the corruption tests do. Only the return values
// matter to callers; a fault shows up as a crash or a sanitizer report.
#pragma once

#include <stddef.h>
#include <stdint.h>

namespace fonttest {

// Parameters pick the selector, codes, cell size, factor and work size,
// and the whole request that GetGlyph offers: any of them may be out of
// range, so that the request checks are exercised as well.
struct ExerciseParams {
    uint32_t selector = 1;
    uint32_t code = 'A';
    uint32_t fallback = '?';
    int cell = 24;        // cell width
    int cellHeight = 24;
    int factor = 4;       // of the reader stage's own rasterising
    uint32_t workBytes = 32768;
    // The whole-pipeline request beyond the font module's own.
    int levels = 16;
    int monoMode = 1;
    int flags = 0;
    int weight = 2;
    int halo = 0;
    int slant = 0;
    int rotation = 0;
    int bitsPerPixel = 8;
    int fullValue = 1;
    int pitchDelta = 0;   // pitch = bytes of the measured width + this,
    int pitch = -1;       // unless this pitch is given
};

constexpr size_t kParamBytes = 24;

ExerciseParams paramsFromBytes(const uint8_t* data, size_t size);

// Number of glyphs that decoded completely.
int exerciseFont(const uint8_t* image, size_t size, const ExerciseParams& params);

// What one request did with buffers of exactly the sizes it asked for.
struct RequestOutcome {
    int measured = 0;       // result of the measuring call (null bitmap)
    int rendered = 0;       // result of the rendering call, when made
    bool renderedCall = false;
    bool sizesAgree = true;  // both calls report the same bitmap and glyph sizes
    bool guardsIntact = true;  // nothing written past the bitmap or the work buffer
    int bitmapWidth = 0;
    int bitmapHeight = 0;
    int pitch = 0;
};

// Measures the request, then renders it into a bitmap of exactly the
// reported rows x pitch bytes and a work buffer of exactly its size (each
// followed by guard bytes, except under AddressSanitizer, which watches
// the exact allocations itself).
RequestOutcome requestGlyph(const uint8_t* image, size_t size, const ExerciseParams& params);

}  // namespace fonttest
