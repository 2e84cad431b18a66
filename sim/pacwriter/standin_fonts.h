// The board's stand-in .pac fonts, under the six names the product uses.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

namespace pacw {

// Folder of the product's .pac fonts (a device path).
constexpr const char* kFontFolder = "/usr/local/share/zol/fonts";
// The TrueType font the stand-ins are made from.
constexpr const char* kStandInSource = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

extern const char* const kPacNames[6];

// The image every stand-in shares (made once per process); empty when the
// TrueType font cannot be read.
const std::vector<uint8_t>& standInImage();

// Writes the six stand-ins into folder (a host path); 0 or an errno.
int writeStandIns(const std::string& folder);

}  // namespace pacw
