// A screenshot read back as pixels.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

namespace keytest {

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;  // 0xRRGGBB, row by row

    // The colour at (x, y); 0 outside the picture.
    uint32_t at(int x, int y) const;
};

// Reads a PNG file; false when it cannot be read.
bool readPng(const std::string& path, Picture& out);

}  // namespace keytest
