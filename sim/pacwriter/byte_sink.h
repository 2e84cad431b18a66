// A growing big-endian byte buffer with back-patching.
#pragma once

#include <stdint.h>

#include <vector>

namespace pacw {

// Appends integers to one vector, most significant byte first, so that a caller can leave a field
// as zeros, go on writing, and patch it once the offset or count is known.
class ByteSink {
public:
    uint32_t size() const { return static_cast<uint32_t>(bytes_.size()); }
    void u8(uint32_t v) { bytes_.push_back(static_cast<uint8_t>(v)); }
    void u16(uint32_t v)
    {
        u8(v >> 8);
        u8(v);
    }
    void u32(uint32_t v)
    {
        u16(v >> 16);
        u16(v);
    }
    void zeros(uint32_t n) { bytes_.insert(bytes_.end(), n, 0); }
    void bytes(const std::vector<uint8_t>& b) { bytes_.insert(bytes_.end(), b.begin(), b.end()); }
    // Overwrites four bytes already appended: at + 4 must not exceed size(), as patching does not
    // grow the buffer.
    void patch32(uint32_t at, uint32_t v)
    {
        bytes_[at] = static_cast<uint8_t>(v >> 24);
        bytes_[at + 1] = static_cast<uint8_t>(v >> 16);
        bytes_[at + 2] = static_cast<uint8_t>(v >> 8);
        bytes_[at + 3] = static_cast<uint8_t>(v);
    }
    void patch16(uint32_t at, uint32_t v)
    {
        bytes_[at] = static_cast<uint8_t>(v >> 8);
        bytes_[at + 1] = static_cast<uint8_t>(v);
    }
    // Hands the buffer over by move, so this is the last call on a sink.
    std::vector<uint8_t> take() { return std::move(bytes_); }

private:
    std::vector<uint8_t> bytes_;
};

}  // namespace pacw
