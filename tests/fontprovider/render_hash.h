// A 64-bit FNV-1a hash over rendered output, for pinning pixels bit for bit.
#pragma once

#include <stddef.h>
#include <stdint.h>

namespace fonttest {

class RenderHash {
public:
    void add(const uint8_t* bytes, size_t n)
    {
        for (size_t i = 0; i < n; ++i) {
            value_ = (value_ ^ bytes[i]) * 0x100000001B3ull;
        }
    }
    // Values go in as 64-bit little-endian, whatever their own type.
    void add(int64_t v)
    {
        uint8_t b[8];
        for (int i = 0; i < 8; ++i) {
            b[i] = static_cast<uint8_t>(static_cast<uint64_t>(v) >> (8 * i));
        }
        add(b, 8);
    }
    uint64_t value() const { return value_; }

private:
    uint64_t value_ = 0xCBF29CE484222325ull;
};

}  // namespace fonttest
