// Runs every reader and rasteriser stage over an untrusted font image, as
// the fuzz target and the corruption tests do. Only the return values
// matter to callers; a fault shows up as a crash or a sanitizer report.
#pragma once

#include <stddef.h>
#include <stdint.h>

namespace fonttest {

// Parameters pick the selector, codes, cell size, factor and work size.
struct ExerciseParams {
    uint32_t selector = 1;
    uint32_t code = 'A';
    int cell = 24;
    int factor = 4;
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
};

constexpr size_t kParamBytes = 16;

ExerciseParams paramsFromBytes(const uint8_t* data, size_t size);

// Number of glyphs that decoded completely.
int exerciseFont(const uint8_t* image, size_t size, const ExerciseParams& params);

}  // namespace fonttest
