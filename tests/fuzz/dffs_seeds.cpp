// Writes seed inputs for dffs_fuzz: firmware streams of the kinds the gauge's
// update file holds (writes, reads, compares, delays over several lines).
#include "seed_files.h"

#include <stdio.h>

#include <string>
#include <vector>

int main(int argc, char** argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: %s <seed folder>\n", argv[0]);
        return 2;
    }
    const std::vector<std::string> streams = {
        "W: 16 05 01 02\nR: 16 05 02\nC: 16 05 01 02\nX: 5\n",
        "W: 16 00 00 04\nX: 500\nW: 16 06 02\nX: 0 0 C8\nW: 16 07 03\n",
        "W: 16 05 AB\nC: 16 05 AB\nW: 16 06 01\nC: 16 06 02\n",
        "W: 16 FE 01 02\nR: 16 FF 01\n",
        "W: 16 05 01 00000002 03\r\nX: 1A\n",
        std::string("\x01\xfe\xff", 3) + std::string("\0zz\0", 4) + " --\r\n\n: 12\nQ: 16 05 01\nW: 16 05 07\n",
    };
    for (size_t i = 0; i < streams.size(); ++i) {
        if (!fuzzin::writeSeed(argv[1], static_cast<int>(i),
                               std::vector<uint8_t>(streams[i].begin(), streams[i].end()))) {
            return 1;
        }
    }
    return 0;
}
