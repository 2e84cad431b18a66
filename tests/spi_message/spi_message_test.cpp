/*
 * Checks the checksum, the frame class spi::Message, its hex output and the C header comparison
 * against each other and against fixed bytes. A frame is a length byte, an alive counter, a
 * big-endian id, a type, the payload and a checksum over all that precedes it, so it is six bytes
 * longer than its payload. The helpers build frames through the class and parse byte vectors back,
 * and the tests alter single bytes in between to see what the parser and the validity check
 * accept.
 */
#include "qas_crc8.h"
#include "qas_spi_msg.h"
#include "spi_message.h"
#include "spi_message_debug.h"

#include <gtest/gtest.h>

#include <stdio.h>
#include <string.h>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

Bytes bytesOf(const spi::Message& m)
{
    const uint8_t* p = m.getMessage();
    // An empty message has a null buffer, which becomes an empty vector here.
    return p == nullptr ? Bytes() : Bytes(p, p + m.getBufferSize());
}

// A valid frame's bytes: header, payload and checksum.
Bytes frame(uint16_t id, uint8_t type, const Bytes& payload, uint8_t alive = 0)
{
    return bytesOf(spi::Message(id, type, payload.data(), static_cast<uint8_t>(payload.size()), alive));
}

spi::Message parse(const Bytes& b)
{
    // The length parameter is cast to 8 bits, so b must hold at most 255 bytes; 256 would be
    // passed as 0.
    return spi::Message::makeMessage(b.data(), static_cast<uint8_t>(b.size()));
}

TEST(Crc8, MatchesTheLinksCheckValues)
{
    const uint8_t check[] = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
    EXPECT_EQ(0xB4, rke_crc8(check, sizeof check));
    const uint8_t zeros[5] = {};
    EXPECT_EQ(0xEF, rke_crc8(zeros, sizeof zeros));
    // With no input the start value 0xFF comes back unchanged, so there is no final inversion.
    EXPECT_EQ(0xFF, rke_crc8(zeros, 0));
    // One byte is the table entry at byte XOR 0xFF: the first entries of the
    // polynomial table show through.
    const uint8_t one[] = {0xFE};
    // 0xFD XOR 0xFF is 2, so this reads table entry 2, while 0xFE above reads entry 1. Entry 2 is
    // entry 1 shifted left once: 0x1D becomes 0x3A.
    const uint8_t two[] = {0xFD};
    EXPECT_EQ(0x1D, rke_crc8(one, 1));
    EXPECT_EQ(0x3A, rke_crc8(two, 1));
}

TEST(Crc8, CoversAtMost255BytesPerCall)
{
    Bytes data(300, 0x5A);
    // Both functions agree up to 255 bytes. Longer frames need the wider one: with length byte 255
    // the checksum covers 5 + 255 = 260 bytes.
    EXPECT_EQ(spi::detail::crc8(data.data(), 255), rke_crc8(data.data(), 255));
    EXPECT_NE(spi::detail::crc8(data.data(), 300), rke_crc8(data.data(), 255));
}

TEST(SpiMessage, BuildsTheWireLayoutFromFields)
{
    const Bytes zeros(8, 0);
    spi::Message m(0x06, 1, zeros.data(), 8, 0);
    // Length 8, alive 0, id 0x0006 in two bytes, type 1, eight payload bytes, then the checksum: 5
    // + 8 + 1 = 14 bytes.
    const Bytes expected = {0x08, 0x00, 0x00, 0x06, 0x01, 0, 0, 0, 0, 0, 0, 0, 0, 0xB6};
    EXPECT_EQ(expected, bytesOf(m));
    EXPECT_EQ(14, m.getMessageLength());
    EXPECT_EQ(0xB6, m.getCheckSum());
    EXPECT_TRUE(m.isMessageValid());
    EXPECT_EQ("08 00 00 06 01 00 00 00 00 00 00 00 00 b6", spi::debug::messageToHexString(m));

    spi::Message alive(m);
    // The counter lies under the checksum, so the setter must also renew the checksum or the frame
    // would turn invalid.
    alive.setAliveCounter(1);
    EXPECT_EQ(1, bytesOf(alive)[1]);
    EXPECT_NE(0xB6, alive.getCheckSum());
    EXPECT_TRUE(alive.isMessageValid());
    EXPECT_FALSE(alive == m) << "frames differing only in the alive counter are not equal";

    const uint8_t payload[] = {0xAB, 0xCD};
    spi::Message wide = spi::Message::makeMessage(0x1234, 3, payload, 2, 7);
    // The two halves of this id differ, so swapped bytes would show; 0x06 above would not prove
    // the order as clearly.
    EXPECT_EQ(0x1234, wide.getId());
    EXPECT_EQ(0x12, bytesOf(wide)[2]) << "the id travels big-endian";
    EXPECT_EQ(3, wide.getType());
    EXPECT_EQ(0, memcmp(payload, wide.getPayload(), 2));
    // Only the print format is tested here, so the expected checksum is taken from the message
    // itself.
    char sum[4];
    snprintf(sum, sizeof sum, "%02x", wide.getCheckSum());
    EXPECT_EQ(std::string("02 07 12 34 03 ab cd ") + sum, spi::debug::messageToHexString(wide));
}

TEST(SpiMessage, DefaultFrameIsSixBytesAndInvalid)
{
    const spi::Message d = spi::Message::makeDefaultMessage();
    // 0xEF is the right checksum of five zero bytes, as in the Crc8 test. The frame is invalid all
    // the same, because a matching checksum does not make up for a zero length, id and type.
    EXPECT_EQ((Bytes{0, 0, 0, 0, 0, 0xEF}), bytesOf(d));
    EXPECT_FALSE(d.isMessageValid());
    EXPECT_EQ("00 00 00 00 00 ef", spi::debug::messageToHexString(d));
}

TEST(SpiMessage, ValidityOfReceivedBytes)
{
    // Nine bytes: header at 0 to 4, payload at 5 to 7, checksum at 8. The indexes given to "with"
    // below rely on this.
    const Bytes good = frame(0x21, 2, {1, 2, 3});
    // Changes one byte and leaves the checksum as it was, so the two no longer match.
    auto with = [&](int index, uint8_t value) {
        Bytes b = good;
        b[static_cast<size_t>(index)] = value;
        return b;
    };
    // A frame with one header byte zeroed and its checksum made right again.
    auto resealed = [](uint8_t len, uint16_t id, uint8_t type) {
        // The payload is three bytes whatever len says, and the last 0 is the place for the
        // checksum. The reference case, with nothing zeroed, must be valid; it shows that the
        // three resealed cases before it fail for their zeroed field and not for this helper.
        Bytes b = {len, 0, static_cast<uint8_t>(id >> 8), static_cast<uint8_t>(id), type, 9, 9, 9, 0};
        b.back() = rke_crc8(b.data(), static_cast<uint8_t>(b.size() - 1));
        return b;
    };
    Bytes trailing = good;
    trailing.insert(trailing.end(), {0x77, 0x88, 0x99});
    Bytes leadingZeros = {0, 0, 0};
    leadingZeros.insert(leadingZeros.end(), good.begin(), good.end());

    struct Case {
        const char* what;
        Bytes bytes;
        bool valid;
    } cases[] = {
        {"well formed", good, true},
        {"led by three idle zero bytes", leadingZeros, true},
        {"trailing bytes after the frame", trailing, true},
        {"one byte short", Bytes(good.begin(), good.end() - 1), false},
        {"wrong checksum", with(8, static_cast<uint8_t>(good[8] ^ 1)), false},
        {"payload byte changed", with(6, 0x42), false},
        {"length byte 0 with right checksum", resealed(0, 0x21, 2), false},
        {"id 0 with right checksum", resealed(3, 0x00, 2), false},
        {"type 0 with right checksum", resealed(3, 0x21, 0), false},
        {"reference with right checksum", resealed(3, 0x21, 2), true},
        {"header only", Bytes{3, 0, 0, 0x21, 2}, false},
        {"all zero", Bytes(156, 0), false},
        {"nothing", Bytes(), false},
    };
    for (const Case& c : cases) {
        const spi::Message m = parse(c.bytes);
        EXPECT_EQ(c.valid, m.isMessageValid()) << c.what;
    }
}

TEST(SpiMessage, ParserSkipsIdleZerosWithinTheReceivedBytesOnly)
{
    // The frame is 14 bytes long, so received holds 17. The alive counter of 5 makes its second
    // byte non-zero.
    const Bytes good = frame(0x06, 1, Bytes(8, 0), 5);
    Bytes received = {0, 0, 0};
    received.insert(received.end(), good.begin(), good.end());
    const spi::Message m = parse(received);
    EXPECT_EQ(good, bytesOf(m)) << "three skipped bytes leave exactly the frame";
    EXPECT_TRUE(m == spi::Message(good.data(), static_cast<uint8_t>(good.size())));

    // The frame after the fourth byte lies beyond what was received.
    const spi::Message none = spi::Message::makeMessage(received.data(), 3);
    // Only the three zeros are handed over, though a good frame follows them in memory. The parser
    // must stop at the given length and return an empty message.
    EXPECT_EQ(0, none.getBufferSize());
    EXPECT_EQ(nullptr, none.getMessage());
    EXPECT_FALSE(none.isMessageValid());
    EXPECT_EQ("", spi::debug::messageToHexString(none));
}

TEST(SpiMessage, LengthByteNearTheTopNeitherWrapsNorReadsPastTheBuffer)
{
    // The values sit around two edges. 150 + 6 = 156 just fills the buffer and 151 is one byte too
    // long; 250 + 6 = 256 is where an 8-bit sum would wrap to 0 and make the frame look short.
    for (int len : {150, 151, 249, 250, 251, 255}) {
        Bytes received(156, 0x11);
        received[0] = static_cast<uint8_t>(len);
        const spi::Message m = parse(received);
        EXPECT_EQ(len + 6, m.getMessageLength()) << len;
        if (len + 6 > 156) {
            EXPECT_FALSE(m.isMessageValid()) << len;
            EXPECT_EQ(0, m.getCheckSum()) << "checksum beyond a " << len << "-length buffer";
            // The hex text covers the bytes held, not the length claimed: two digits each and a
            // blank between them, 467 characters.
            EXPECT_EQ(156 * 3 - 1, static_cast<int>(spi::debug::messageToHexString(m).size()));
        } else {
            // Every byte but the first is 0x11, so the last byte of the buffer is read as the
            // checksum.
            EXPECT_EQ(0x11, m.getCheckSum());
        }
    }
    // A frame built with the largest length byte keeps a consistent checksum.
    Bytes payload(255, 0x33);
    spi::Message big(0x40, 1, payload.data(), 255, 0);
    EXPECT_EQ(261, big.getMessageLength());
    EXPECT_TRUE(big.isMessageValid());
}

TEST(SpiMessage, EqualityComparesTheFramesBytesOnly)
{
    const Bytes good = frame(0x50, 1, {4, 5});
    Bytes trailing = good;
    trailing.push_back(0xEE);
    // The extra 0xEE lies beyond the length the frame states, so it does not count.
    EXPECT_TRUE(parse(good) == parse(trailing));
    EXPECT_TRUE(spi::Message() == spi::Message());
    EXPECT_FALSE(parse(good) == spi::Message());
    EXPECT_FALSE(parse(good) == parse(frame(0x50, 1, {4, 6})));
    EXPECT_FALSE(parse(good) == parse(frame(0x50, 1, {4, 5, 6})));
}

TEST(SpiMessage, CopiesOwnTheirBytes)
{
    // A null payload is allowed when its length is 0.
    spi::Message a(0x10, 1, nullptr, 0, 0);
    spi::Message b(a);
    spi::Message c;
    c = a;
    // Changing the source after both copies would show in b or c if they shared its buffer.
    a.setAliveCounter(9);
    EXPECT_NE(a.getMessage(), b.getMessage());
    EXPECT_EQ(0, bytesOf(b)[1]);
    EXPECT_EQ(0, bytesOf(c)[1]);
    spi::Message moved(std::move(a));
    EXPECT_EQ(9, bytesOf(moved)[1]);
    // c already holds a frame here, so this assignment has to replace an existing buffer.
    c = moved;
    EXPECT_TRUE(c == moved);
}

// Each case changes one field of base. 0x0106 differs from 0x06 in the high byte alone, which a
// comparison of the low bytes would miss. The result is 1 for any difference, not an order.
TEST(SpiMsgHeader, ComparesEveryHeaderField)
{
    const qas_spi_msg_t base = {8, 1, 0x06, 1};
    struct Case {
        qas_spi_msg_t other;
        int differs;
    } cases[] = {
        {{8, 1, 0x06, 1}, 0},
        {{9, 1, 0x06, 1}, 1},
        {{8, 2, 0x06, 1}, 1},
        {{8, 1, 0x07, 1}, 1},
        {{8, 1, 0x0106, 1}, 1},
        {{8, 1, 0x06, 2}, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.differs, spimsgcmp(&base, &c.other));
    }
    // A null header differs from a real one, and two nulls count as equal.
    EXPECT_EQ(1, spimsgcmp(&base, nullptr));
    EXPECT_EQ(0, spimsgcmp(nullptr, nullptr));
}

}  // namespace
