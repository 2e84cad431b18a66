// The byte layout the transfer-driven fuzz targets read: a run of transfers
// (SPI transfers, serial reads), each a length byte followed by that many
// bytes. A length byte of 0 stands for a full transfer of maxTransfer bytes
// (a serial read may be 256 bytes long); a transfer is cut at the end of the
// input and at maxTransfer.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <vector>

namespace fuzzin {

inline std::vector<std::vector<uint8_t>> splitTransfers(const uint8_t* data, size_t size, size_t maxTransfer)
{
    std::vector<std::vector<uint8_t>> transfers;
    size_t at = 0;
    while (at < size) {
        size_t n = data[at++];
        if (n == 0) {
            n = maxTransfer;
        }
        if (n > size - at) {
            n = size - at;
        }
        const size_t kept = n < maxTransfer ? n : maxTransfer;
        transfers.emplace_back(data + at, data + at + kept);
        at += n;
    }
    return transfers;
}

// n is 1 to 256; 256 is written as 0.
inline void appendTransfer(std::vector<uint8_t>& out, const uint8_t* bytes, size_t n)
{
    out.push_back(static_cast<uint8_t>(n));
    out.insert(out.end(), bytes, bytes + n);
}

}  // namespace fuzzin
