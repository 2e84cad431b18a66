// Carries the outlines of a TrueType font into .pac main contours, so that
// the board's stand-in fonts show real letters.
#pragma once

#include "pac_font.h"

#include <stdint.h>

#include <string>
#include <vector>

namespace pacw {

// Printable ASCII, Latin-1 and a few symbols the pages use.
std::vector<uint32_t> standardCodes();

// A font of the given codes (those the TrueType font has) under encoding
// 1, glyph 0 being empty; the em is scaled so that the font's ascender and
// descender fill the 256-unit cell. 0, or a FreeType error code.
int importTrueType(const std::string& ttfPath, const std::vector<uint32_t>& codes, Font& out);

}  // namespace pacw
