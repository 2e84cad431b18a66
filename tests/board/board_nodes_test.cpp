// The plain-file device nodes of a fresh board: the framebuffer and the
// flash partitions, with the attributes that give their geometry.
#include "temp_board.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

long long fileSize(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) ? static_cast<long long>(st.st_size) : -1;
}

TEST(BoardNodes, FramebufferIsAFileOfTheScreensSize)
{
    keytest::TempBoard board;
    // 240 x 320 pixels of two bytes (RGB565).
    EXPECT_EQ(240 * 320 * 2, fileSize(board.path("/dev/fb0")));
}

TEST(BoardNodes, FlashPartitionsMatchTheirSizeAttributes)
{
    keytest::TempBoard board;
    long long total = 0;
    for (int n = 0; n <= 5; ++n) {
        const std::string mtd = "/dev/mtd" + std::to_string(n);
        const std::string size = board.read("/sys/class/mtd/mtd" + std::to_string(n) + "/size");
        ASSERT_FALSE(size.empty()) << mtd;
        EXPECT_EQ(strtoll(size.c_str(), nullptr, 10), fileSize(board.path(mtd))) << mtd;
        // The block view of a partition is the same flash.
        EXPECT_EQ(fileSize(board.path(mtd)), fileSize(board.path("/dev/mtdblock" + std::to_string(n)))) << mtd;
        total += fileSize(board.path(mtd));
    }
    EXPECT_GT(total, 0x3ffffffLL) << "the key carries at least 64 MiB of flash";

    const long long erase = strtoll(board.read("/sys/class/mtd/mtd5/erasesize").c_str(), nullptr, 10);
    ASSERT_GT(erase, 0);
    EXPECT_EQ(0, fileSize(board.path("/dev/mtd5")) % erase);
    EXPECT_GE(fileSize(board.path("/dev/mtdblock5")), 0x180000LL) << "room for the run-in's flash test";

    const int fd = open(board.path("/dev/mtd5").c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(4, pwrite(fd, "PACK", 4, 16));
    close(fd);
    EXPECT_EQ("PACK", board.read("/dev/mtdblock5").substr(16, 4));
}

}  // namespace
