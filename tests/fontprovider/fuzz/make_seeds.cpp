// Writes seed inputs for the fuzz target: request bytes (the layout that
// fonttest::paramsFromBytes reads) followed by writer-made fonts of every
// index format, one seed for each kind of request the engine offers.
#include "font_exercise.h"
#include "options_font.h"
#include "pac_font.h"
#include "rich_font.h"

#include <stdio.h>

#include <string>
#include <vector>

namespace {

struct Request {
    uint8_t levelsAndMode;  // byte 6: levels (bits 0-1), mono mode (bits 2-3)
    uint8_t flags;          // byte 7: 0x100, 0x200, 0x400, 0x1000 as bits 0-3
    uint8_t depth;          // byte 13: 1 bpp (bit 0), full value (bit 1)
    int rotation;
    uint8_t slant;
    uint8_t cell;           // cell width - 4
    uint8_t height;         // byte 14: 0 = square
};

std::vector<uint8_t> requestBytes(const Request& r, uint8_t code)
{
    std::vector<uint8_t> b(fonttest::kParamBytes, 0);
    b[0] = 0x01;
    b[1] = code;
    b[3] = r.cell;
    b[4] = 2;
    b[5] = 255;
    b[6] = r.levelsAndMode;
    b[7] = r.flags;
    b[8] = 2;  // weight
    b[9] = 2;  // halo
    b[10] = r.slant;
    b[11] = static_cast<uint8_t>(r.rotation >> 8);
    b[12] = static_cast<uint8_t>(r.rotation);
    b[13] = r.depth;
    b[14] = r.height;
    return b;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: %s <seed folder>\n", argv[0]);
        return 2;
    }
    const std::string dir = argv[1];
    const Request requests[] = {
        {2, 0, 2, 0, 0, 20, 0},          // the font module's request
        {1, 0, 2, 0, 0, 12, 0},          // 4 levels
        {0, 0, 1, 0, 0, 12, 0},          // 2 levels direct, 1 bpp
        {1 << 2, 0, 2, 0, 0, 12, 0},     // two times, 8 bpp, full value
        {2 << 2, 0, 1, 0, 0, 20, 0},     // four times, 1 bpp
        {2, 0x2, 0, 0, 0, 12, 0},        // halo
        {2, 0x4, 2, 0, 0, 4, 0},         // strikes at 8 x 8
        {2, 0x8, 2, 0, 0, 20, 0},        // percentage mode
        {2, 0x1, 2, 0, 0, 20, 0},        // weight 100 %: curve contours, ring outlines
        {0, 0x1, 0, 0, 0, 12, 0},        // the same in the direct rendering
        {2, 0, 2, 30, 3, 20, 0},         // rotation and slant
        {2, 0x3, 0, 135, 0, 20, 0},      // rotation, halo and 100 %
        {1, 0, 2, 270, 0, 8, 5},         // a quarter turn of a narrow cell
        {0, 0, 1, 45, 2, 12, 9},         // rotated direct rendering, 1 bpp
    };
    std::vector<std::vector<uint8_t>> fonts;
    for (uint32_t format : {0u, 1u, 2u}) {
        fonts.push_back(pacw::writePac(fonttest::richFont(format)));
        fonts.push_back(pacw::writePac(fonttest::optionsFont(format, format == 1 ? 1 : 0)));
    }
    int n = 0;
    for (size_t f = 0; f < fonts.size(); ++f) {
        for (size_t i = 0; i < sizeof(requests) / sizeof(requests[0]); ++i) {
            const std::vector<uint8_t> request = requestBytes(requests[i], static_cast<uint8_t>('A' + (i + f) % 9));
            std::vector<uint8_t> seed(request.size() + fonts[f].size());
            for (size_t k = 0; k < seed.size(); ++k) {
                seed[k] = k < request.size() ? request[k] : fonts[f][k - request.size()];
            }
            const std::string path = dir + "/seed" + std::to_string(n++);
            if (pacw::writeFileBytes(path, seed) != 0) {
                fprintf(stderr, "cannot write %s\n", path.c_str());
                return 1;
            }
        }
    }
    return 0;
}
