// Byte identity across builds: bytes that leave a process (files, frames,
// bus transfers) compared with one golden file kept in tests/golden, so the
// host build and the key's own 32-bit build must produce the same bytes.
// With KEY_WRITE_GOLDEN=1 in the environment the files are written instead.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

namespace keytest {

// Empty when bytes equal the golden file name (kept as hex, 16 bytes a
// line), else what differs.
std::string compareWithGolden(const std::string& name, const std::vector<uint8_t>& bytes);

}  // namespace keytest
