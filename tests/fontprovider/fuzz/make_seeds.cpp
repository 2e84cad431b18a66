// Writes seed inputs for the fuzz target: request bytes followed by
// writer-made fonts of every index format.
#include "pac_font.h"
#include "rich_font.h"

#include <stdio.h>

#include <string>
#include <vector>

int main(int argc, char** argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: %s <seed folder>\n", argv[0]);
        return 2;
    }
    const std::string dir = argv[1];
    // selector, code (2 bytes), cell, factor, work, levels and mono mode,
    // flags, weight, halo, slant, rotation (2 bytes), depth and quarter turns.
    const std::vector<std::vector<uint8_t>> requests = {
        {0x01, 'A', 0, 20, 2, 255, 2, 0, 1, 0, 0, 0, 0, 0, 0, 0},
        {0x81, 'C', 0, 12, 1, 64, 0, 0x04, 4, 1, 3, 0, 30, 1, 0, 0},
        {0x02, 0x00, 1, 40, 0, 8, 1, 0x01, 8, 2, 0, 1, 10, 0, 0, 0},
        {0x01, 'D', 0, 8, 2, 255, 0x04, 0x0A, 2, 0, 0, 0, 0, 0x04 | (1 << 3), 0, 0},
        {0x01, 'E', 0, 24, 2, 255, 0x01, 0x09, 5, 1, 2, 0, 45, 0x00, 0, 0}};
    int n = 0;
    for (uint32_t format : {0u, 1u, 2u}) {
        const std::vector<uint8_t> font = pacw::writePac(fonttest::richFont(format));
        for (const auto& req : requests) {
            std::vector<uint8_t> seed = req;
            seed.insert(seed.end(), font.begin(), font.end());
            const std::string path = dir + "/seed" + std::to_string(n++);
            if (pacw::writeFileBytes(path, seed) != 0) {
                fprintf(stderr, "cannot write %s\n", path.c_str());
                return 1;
            }
        }
    }
    return 0;
}
