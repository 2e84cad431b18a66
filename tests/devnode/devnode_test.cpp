/*
 * Checks reading and writing of device nodes against plain files on a temporary board. Both calls
 * return the number of bytes moved, or -1 on failure.
 */
#include "device_node.h"
#include "log_output.h"
#include "temp_board.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string.h>
#include <unistd.h>

namespace {

TEST(DeviceNode, WriteReplacesAnAttributesValue)
{
    keytest::TempBoard board;
    board.write("/sys/zol/self_reset", "0123456789\n");
    EXPECT_EQ(1, write_device_node("/sys/zol/self_reset", "2"));
    EXPECT_EQ("2", board.read("/sys/zol/self_reset")) << "no old bytes, no terminator";
    // An empty value writes nothing, so the result is 0, but the old content is still cleared.
    EXPECT_EQ(0, write_device_node("/sys/zol/self_reset", ""));
    EXPECT_EQ("", board.read("/sys/zol/self_reset"));
}

TEST(DeviceNode, WatchdogNodeCollectsEveryWrite)
{
    keytest::TempBoard board;
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(1, write_device_node("/dev/watchdog", "1"));
    }
    // Unlike the attribute above, this node keeps the earlier bytes: three writes leave three
    // characters.
    EXPECT_EQ("111", board.read("/dev/watchdog"));
}

TEST(DeviceNode, MissingNodeIsAnErrorLoggedOnceAndNeverCreated)
{
    keytest::TempBoard board;
    const std::string log = board.path("/tmp/key.log");
    ASSERT_EQ(0, keylog::startOutput(log.c_str()));
    EXPECT_EQ(-1, write_device_node("/sys/zol/no_such_attribute", "1"));
    EXPECT_EQ(-1, write_device_node("/no/such/folder/node", "1"));
    // Stopped before the file is read, and before the failing calls further down, so the line
    // count covers just the two writes.
    keylog::stopOutput();
    EXPECT_NE(0, access(board.path("/sys/zol/no_such_attribute").c_str(), F_OK));
    const std::string text = board.read("/tmp/key.log");
    EXPECT_NE(std::string::npos, text.find("vek_ui: [device_node.cpp]["));
    EXPECT_NE(std::string::npos, text.find("]:open /sys/zol/no_such_attribute for write failed\n"));
    // Two failed opens, two newlines: one line for each failure.
    EXPECT_EQ(2u, static_cast<size_t>(std::count(text.begin(), text.end(), '\n')));

    char buf[4] = {'x', 'x', 'x', 'x'};
    EXPECT_EQ(-1, read_device_node("/sys/zol/no_such_attribute", buf, sizeof buf));
    EXPECT_EQ(-1, write_device_node(nullptr, "1"));
    EXPECT_EQ(-1, read_device_node(nullptr, buf, sizeof buf));
}

TEST(DeviceNode, ReadLeavesTheBufferBeyondTheCountAsItWas)
{
    keytest::TempBoard board;
    board.write("/sys/zol/value", "42");
    char buf[8];
    // The filler makes stray bytes visible: a terminator after "42" would overwrite the first '#'.
    memset(buf, '#', sizeof buf);
    EXPECT_EQ(2, read_device_node("/sys/zol/value", buf, sizeof buf));
    EXPECT_EQ(0, memcmp("42######", buf, sizeof buf));
    EXPECT_EQ(1, read_device_node("/sys/zol/value", buf, 1));
    // The buffer size caps the count, and a size of zero is not an error.
    EXPECT_EQ(0, read_device_node("/sys/zol/value", buf, 0));
}

}  // namespace
