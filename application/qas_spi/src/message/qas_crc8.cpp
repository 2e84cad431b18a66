/*
 * Computes the frame checksum one byte at a time from a table built at compile time. Both entry
 * points share one loop and differ only in the length they accept.
 */
#include "qas_crc8.h"

#include <array>

namespace {

constexpr uint8_t kPolynomial = 0x1D;
constexpr uint8_t kInitial = 0xFF;

constexpr std::array<uint8_t, 256> makeTable()
{
    std::array<uint8_t, 256> table{};
    for (unsigned i = 0; i < 256; ++i) {
        uint8_t reg = static_cast<uint8_t>(i);
        for (int bit = 0; bit < 8; ++bit) {
            // Entry 1 reaches 0x80 after seven shifts; the eighth drops that bit and leaves 0x1D.
            reg = (reg & 0x80) != 0 ? static_cast<uint8_t>((reg << 1) ^ kPolynomial)
                                    : static_cast<uint8_t>(reg << 1);
        }
        table[i] = reg;
    }
    return table;
}

constexpr std::array<uint8_t, 256> kTable = makeTable();
static_assert(kTable[1] == 0x1D && kTable[2] == 0x3A && kTable[3] == 0x27, "CRC-8 table");

}  // namespace

namespace spi {
namespace detail {

uint8_t crc8(const uint8_t* data, size_t len)
{
    uint8_t reg = kInitial;
    // Null or zero-length input yields the initial value 0xFF.
    if (data == nullptr) {
        return reg;
    }
    for (size_t i = 0; i < len; ++i) {
        reg = kTable[static_cast<uint8_t>(data[i] ^ reg)];
    }
    return reg;
}

}  // namespace detail
}  // namespace spi

uint8_t rke_crc8(const uint8_t* data, uint8_t len)
{
    return spi::detail::crc8(data, len);
}
