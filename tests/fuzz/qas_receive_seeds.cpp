// Writes seed inputs for qas_receive_fuzz: runs of transfers made of frames
// the link's own frame writer builds, one run per kind of traffic.
#include "fuzz_transfers.h"
#include "seed_files.h"

#include "spi_message.h"
#include "transport/message_ids.h"

#include <stdio.h>

#include <string>
#include <vector>

namespace {

struct Frame {
    uint16_t id;
    std::vector<uint8_t> payload;
};

// Puts idleBytes zero bytes before the frame, so the frame's last byte is also the last byte of
// run on return. The payload length is cast to one byte, so a payload must stay within 255 bytes;
// the longest here has 150.
void appendFrame(std::vector<uint8_t>& run, const Frame& f, uint8_t alive, size_t idleBytes)
{
    const spi::Message m(f.id, 1, f.payload.data(), static_cast<uint8_t>(f.payload.size()), alive);
    // Room is what this frame leaves of the largest frame size, so padding can't push a transfer
    // past overhead plus maximum payload. A frame with a full payload gets no idle bytes, however
    // many are asked for.
    const size_t room = spi::Message::kOverhead + spi::Message::kMaxPayload - static_cast<size_t>(m.getMessageLength());
    std::vector<uint8_t> transfer(idleBytes < room ? idleBytes : room, 0);
    transfer.insert(transfer.end(), m.getMessage(), m.getMessage() + m.getMessageLength());
    fuzzin::appendTransfer(run, transfer.data(), transfer.size());
}

std::vector<uint8_t> bytes(size_t n, uint8_t first)
{
    std::vector<uint8_t> b(n);
    for (size_t i = 0; i < n; ++i) {
        // The values wrap at 256: bytes(150, 0x90) reaches 0xFF at index 111 and goes on from 0x00
        // at index 112.
        b[i] = static_cast<uint8_t>(first + i);
    }
    return b;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: %s <seed folder>\n", argv[0]);
        return 2;
    }
    // Every data section at its own length, one short and one all-0xFF.
    const std::vector<std::vector<Frame>> runs = {
        {{spi::MSG_ID_CL, bytes(8, 1)}, {spi::MSG_ID_CODING, bytes(4, 0x3F)}, {spi::MSG_ID_RANGE, bytes(8, 9)}},
        {{spi::MSG_ID_TIRE, bytes(8, 2)}, {spi::MSG_ID_CLIMA, bytes(11, 3)}, {spi::MSG_ID_CONFIG, bytes(8, 4)}},
        {{spi::MSG_ID_CCM, bytes(41, 5)}, {spi::MSG_ID_CBS, bytes(150, 6)}, {spi::MSG_ID_CBS, bytes(150, 0x90)}},
        {{spi::MSG_ID_COORD, bytes(12, 7)}, {spi::MSG_ID_VV, bytes(13, 8)}, {spi::MSG_ID_SWV, bytes(8, 9)}},
        {{spi::MSG_ID_CONNECTION, {1, 0}}, {spi::MSG_ID_HARD_KEY, {0, 0x40, 0x81}}, {spi::MSG_ID_HARD_KEY, {0, 0, 0}}},
        {{spi::MSG_ID_DEBUG_INFO, bytes(50, 1)}, {spi::MSG_ID_TEST_RX_DATA, bytes(50, 2)},
         {spi::MSG_ID_TEST_RESPONSE, bytes(8, 3)}},
        {{spi::MSG_ID_RCP_STATUS, bytes(4, 1)}, {spi::MSG_ID_DWA, bytes(5, 2)}, {spi::MSG_ID_CA, {1}}},
        {{spi::MSG_ID_MESSAGE_REQUEST, {}}, {spi::MSG_ID_ACK, {8}}, {spi::MSG_ID_ACK, {0x12, 0x34}}},
        {{spi::MSG_ID_CL, {0, 0}}, {spi::MSG_ID_RANGE, std::vector<uint8_t>(8, 0xFF)}, {0x0777, bytes(3, 0)}},
    };
    int n = 0;
    for (size_t r = 0; r < runs.size(); ++r) {
        std::vector<uint8_t> run;
        uint8_t alive = 1;
        for (const Frame& f : runs[r]) {
            // Runs 0, 3 and 6 get no idle bytes, runs 1, 4 and 7 one, and runs 2, 5 and 8 two.
            // Alive restarts at 1 for each run.
            appendFrame(run, f, alive++, r % 3);
        }
        if (!fuzzin::writeSeed(argv[1], n++, run)) {
            return 1;
        }
    }
    // The same frame twice (a repeat), then one with a broken checksum.
    std::vector<uint8_t> run;
    appendFrame(run, {spi::MSG_ID_TIRE, bytes(8, 1)}, 5, 0);
    appendFrame(run, {spi::MSG_ID_TIRE, bytes(8, 1)}, 5, 0);
    appendFrame(run, {spi::MSG_ID_TIRE, bytes(8, 1)}, 6, 0);
    // The run ends with the third frame's last byte, and XOR with a nonzero value always changes
    // it. The transfer's length byte stays right, so the frame still arrives whole.
    run.back() ^= 0x5A;
    return fuzzin::writeSeed(argv[1], n, run) ? 0 : 1;
}
