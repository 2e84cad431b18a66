// Seed files of the fuzz targets: <folder>/seed<n>.
#pragma once

#include <stdint.h>
#include <stdio.h>

#include <string>
#include <vector>

namespace fuzzin {

inline bool writeSeed(const std::string& folder, int n, const std::vector<uint8_t>& bytes)
{
    const std::string path = folder + "/seed" + std::to_string(n);
    FILE* f = fopen(path.c_str(), "wb");
    bool ok = f != nullptr && fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // The file is closed even after a short write. A failed close counts as a failed write,
    // because buffered bytes may only be written out then.
    if (f != nullptr && fclose(f) != 0) {
        ok = false;
    }
    if (!ok) {
        fprintf(stderr, "cannot write %s\n", path.c_str());
    }
    return ok;
}

}  // namespace fuzzin
