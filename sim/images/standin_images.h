// The board's stand-in page images. The product's own pictures are not part
// of this repository: every picture a page loads gets an opaque PNG of its
// name and size, of one colour derived from its name, so that screen dumps
// tell pictures apart.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <string>
#include <vector>

namespace standin {

// Folder of the product's page images (a device path).
constexpr const char* kImageFolder = "/usr/local/share/zol/image";

// One picture, or a numbered series of pictures: with a name pattern such
// as "keybattery_%02d.png", one picture for every number first to last.
struct StandinImage {
    const char* name;
    int width;
    int height;
    int first;
    int last;
    // A picture meant to lie over others: see-through but for an opaque
    // frame this many pixels wide (0: opaque all over).
    int frame = 0;
};

struct StandinImageTable {
    const StandinImage* rows;
    size_t count;
};

// Every picture the product loads.
extern const StandinImageTable kImages;

// Whether a row names a series (its name holds a number format).
bool isSeries(const StandinImage& row);

struct ImageFile {
    std::string name;
    int width;
    int height;
    uint32_t argb;  // 0xFFRRGGBB
    std::vector<uint8_t> png;
    int frame = 0;
};

// Every stand-in file, series expanded, encoded once per process (or read
// from the encoded files an earlier process shared).
const std::vector<ImageFile>& imageFiles();

// The opaque colour of a picture's name.
uint32_t colourOf(const std::string& name);

// Writes every stand-in into folder (a host path); 0 or an errno.
int writeImages(const std::string& folder);

}  // namespace standin
