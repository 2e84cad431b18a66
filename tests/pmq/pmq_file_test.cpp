// The file and attribute helpers of the command handlers, on a board whose
// attributes and data files are plain files.
#include "pmq_file.h"
#include "temp_board.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

bool exists(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

// An attribute takes a value whole: a shorter value leaves nothing of a
// longer old one behind. A node under /dev collects what it is sent.
TEST(PmqFile, NodeWriteReplacesAnAttributeAndAppendsToADeviceNode)
{
    keytest::TempBoard board;
    board.write("/sys/class/backlight/pwm-backlight/brightness", "100\n");
    EXPECT_EQ(1, pmq_write_node("/sys/class/backlight/pwm-backlight/brightness", "5"));
    EXPECT_EQ("5", board.read("/sys/class/backlight/pwm-backlight/brightness"));

    board.write("/dev/watchdog", "");
    EXPECT_EQ(1, pmq_write_node("/dev/watchdog", "a"));
    EXPECT_EQ(1, pmq_write_node("/dev/watchdog", "b"));
    EXPECT_EQ("ab", board.read("/dev/watchdog"));

    EXPECT_EQ(-1, pmq_write_node("/sys/zol/no_such_attribute", "1"));
    EXPECT_FALSE(exists(board.path("/sys/zol/no_such_attribute")));
    EXPECT_NE(std::string::npos,
              board.read("/tmp/pmq.log").find("open /sys/zol/no_such_attribute for write failed\n"));
}

// Data files are replaced, never created.
TEST(PmqFile, DataFileWriteReplacesAnExistingFileOnly)
{
    keytest::TempBoard board;
    board.write("/factory/ProductID", "OLD-LONGER-ID");
    EXPECT_EQ(3, pmq_write_file_checked("/factory/ProductID", "NEW"));
    EXPECT_EQ("NEW", board.read("/factory/ProductID"));

    EXPECT_EQ(-1, pmq_write_file_checked("/factory/NoSuchFile", "X"));
    EXPECT_FALSE(exists(board.path("/factory/NoSuchFile")));
    const std::string log = board.read("/tmp/pmq.log");
    EXPECT_NE(std::string::npos, log.find("open /factory/NoSuchFile for write failed\n"));
    EXPECT_NE(std::string::npos, log.find("write /factory/NoSuchFile  failed\n"));
}

}  // namespace
