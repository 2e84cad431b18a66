// The screen as DirectFB dumps it on a board ("$KEY_ROOT/var/screens",
// gzip-compressed binary PPM files), turned into a PNG file.
#pragma once

#include <string>

namespace keyinput {

// The dumps in the folder, by name.
std::string newestScreenDump(const std::string& folder, const std::string& after);

// Reads a whole dump; false while it is still being written or not a PPM.
bool readScreenDump(const std::string& path, int& width, int& height, std::string& rgb);

// Writes 8-bit RGB rows as a PNG file. 0 or an errno value.
int writePng(const std::string& path, int width, int height, const std::string& rgb);

}  // namespace keyinput
