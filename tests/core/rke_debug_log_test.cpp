/*
 * Exercises write_rke_log through the file it appends to on a temporary board. Each accepted call
 * adds one line, with every byte as two upper-case hex digits and a space, and refused arguments
 * leave no file behind.
 */
#include "rke_debug_log.h"

#include "temp_board.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

TEST(RkeDebugLog, AppendsOneLineOfUpperCaseHexPairsPerCall)
{
    keytest::TempBoard board;
    unlink(board.path("/rke_debug.log").c_str());

    const uint8_t first[] = {0x00, 0xAB, 0x7F, 0x10};
    write_rke_log(first, 4);
    const uint8_t second[] = {0xFF};
    write_rke_log(second, 1);
    // A count of zero with a valid buffer still appends a bare newline, unlike a negative count.
    write_rke_log(second, 0);
    EXPECT_EQ("00 AB 7F 10 \nFF \n\n", board.read("/rke_debug.log"));
}

TEST(RkeDebugLog, FiftyDebugBytesMakeALineOf151Characters)
{
    keytest::TempBoard board;
    board.write("/rke_debug.log", "older line\n");
    uint8_t bytes[50];
    std::string expected = "older line\n";
    for (int i = 0; i < 50; ++i) {
        bytes[i] = static_cast<uint8_t>(i * 5);
        char pair[4];
        snprintf(pair, sizeof pair, "%02X ", bytes[i]);
        expected += pair;
    }
    expected += '\n';
    write_rke_log(bytes, 50);
    const std::string log = board.read("/rke_debug.log");
    EXPECT_EQ(expected, log);
    // 50 bytes at three characters each plus the newline make 151; the 11 are the older line,
    // which must survive.
    EXPECT_EQ(11u + 151u, log.size());
}

TEST(RkeDebugLog, NothingIsWrittenForAMissingBufferOrANegativeCount)
{
    keytest::TempBoard board;
    unlink(board.path("/rke_debug.log").c_str());
    const uint8_t b[] = {1};
    write_rke_log(nullptr, 3);
    write_rke_log(b, -1);
    EXPECT_NE(0, access(board.path("/rke_debug.log").c_str(), F_OK));
}

}  // namespace
