// The device requests on the board's plain-file nodes answer as the devices
// would: the RTC runs at the host's pace from its own offset, the
// framebuffer reports its geometry, an erase leaves 0xFF.
#include "device_requests.h"
#include "key_root.h"
#include "temp_board.h"

#include <gtest/gtest.h>

#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <string>
#include <time.h>
#include <unistd.h>

namespace {

// Puts the keyroot requests to files of a temporary board and expects the answers a clock, a
// framebuffer, a touch screen and a flash partition would give. Each test creates its board first,
// because Node resolves the device path at the moment it opens it, and Node closes the descriptor
// when its scope ends. Outcomes are read from the returned structures and, where a request changes
// something, from the file behind the device; a refused request must return -1 and set errno.
class Node {
public:
    // A failed open leaves a negative descriptor, which the destructor skips.
    Node(const std::string& devicePath, int flags) : fd_(open(keyroot::resolve(devicePath).c_str(), flags)) {}
    ~Node()
    {
        if (fd_ >= 0) {
            close(fd_);
        }
    }
    int fd() const { return fd_; }

private:
    int fd_;
};

TEST(DeviceRequests, RtcReadsTheHostsTimePlusItsOffsetAndSettingRewritesIt)
{
    keytest::TempBoard board;
    // The clock's file holds an offset in seconds from the host's time; 86400 puts it one day
    // ahead.
    board.write("/dev/rtc0", "86400\n");
    Node rtc("/dev/rtc0", O_RDONLY);
    ASSERT_GE(rtc.fd(), 0);
    struct rtc_time tm;
    ASSERT_EQ(0, keyroot::rtcReadTime(rtc.fd(), &tm));
    const time_t tomorrow = time(nullptr) + 86400;
    struct tm utc;
    gmtime_r(&tomorrow, &utc);
    EXPECT_EQ(utc.tm_year, tm.tm_year);
    EXPECT_EQ(utc.tm_yday, tm.tm_yday);

    // Set through the descriptor the program opened read-only.
    struct rtc_time set = {};
    // Years count from 1900 and months from 0, so this is noon on 1 January 2019.
    set.tm_year = 2019 - 1900;
    set.tm_mon = 0;
    set.tm_mday = 1;
    set.tm_hour = 12;
    ASSERT_EQ(0, keyroot::rtcSetTime(rtc.fd(), &set));
    ASSERT_EQ(0, keyroot::rtcReadTime(rtc.fd(), &tm));
    EXPECT_EQ(119, tm.tm_year);
    EXPECT_EQ(0, tm.tm_mon);
    EXPECT_EQ(1, tm.tm_mday);
    EXPECT_EQ(12, tm.tm_hour);
    const long long offset = std::stoll(board.read("/dev/rtc0"));
    // 1546344000 is that noon in UTC as seconds since the epoch. The file must hold its distance
    // from the host's time, with 5 s allowed for the time the calls take.
    EXPECT_NEAR(1546344000.0 - static_cast<double>(time(nullptr)), static_cast<double>(offset), 5.0);

    // Month 1 is February, which has no 30th day in any year.
    set.tm_mon = 1;
    set.tm_mday = 30;
    errno = 0;
    EXPECT_EQ(-1, keyroot::rtcSetTime(rtc.fd(), &set)) << "the 30th of February";
    EXPECT_EQ(EINVAL, errno);
    // A refused setting leaves the stored offset as it was.
    EXPECT_EQ(std::to_string(offset) + "\n", board.read("/dev/rtc0"));
}

TEST(DeviceRequests, FramebufferReportsAScreenOf16BitPixelsThatFitsItsFile)
{
    keytest::TempBoard board;
    Node fb("/dev/fb0", O_RDWR);
    ASSERT_GE(fb.fd(), 0);
    struct fb_var_screeninfo var;
    struct fb_fix_screeninfo fix;
    ASSERT_EQ(0, keyroot::fbGetVarScreenInfo(fb.fd(), &var));
    ASSERT_EQ(0, keyroot::fbGetFixScreenInfo(fb.fd(), &fix));
    EXPECT_EQ(240u, var.xres);
    EXPECT_EQ(320u, var.yres);
    EXPECT_EQ(16u, var.bits_per_pixel);
    // Red from bit 11 and six bits of green: the usual 5-6-5 layout of a 16-bit pixel.
    EXPECT_EQ(11u, var.red.offset);
    EXPECT_EQ(6u, var.green.length);
    // 240 pixels of 2 bytes each.
    EXPECT_EQ(480u, fix.line_length);
    // The reported memory length is the file's own, 480 bytes by 320 lines or 153600, so a mapping
    // of that length stays within the file.
    EXPECT_EQ(static_cast<off_t>(fix.smem_len), lseek(fb.fd(), 0, SEEK_END));
    __u16 red = 0;
    // A map of one entry, with one variable serving as all three colours; only its acceptance is
    // checked.
    struct fb_cmap map = {0, 1, &red, &red, &red, nullptr};
    EXPECT_EQ(0, keyroot::fbPutColourMap(fb.fd(), &map));
}

// The depth follows from the file's size; a file of any other size is
// refused, so that nothing maps more than the file holds.
TEST(DeviceRequests, FramebufferDepthFollowsTheFilesSize)
{
    keytest::TempBoard board;
    struct Case {
        size_t bytes;
        unsigned bits;
        unsigned redOffset;
        unsigned greenLength;
    };
    // Sizes are 240 x 320 pixels times the bytes of a pixel: 76800 for one byte, 230400 for three.
    // The last is one byte short of a 16-bit screen, and its depth of 0 marks it as refused.
    const Case cases[] = {
        {153600, 16, 11, 6}, {230400, 24, 16, 8}, {307200, 32, 16, 8}, {76800, 8, 0, 8}, {153599, 0, 0, 0},
    };
    for (const Case& c : cases) {
        // The size is set before the file is opened, and each depth gets a descriptor of its own.
        board.write("/dev/fb0", std::string(c.bytes, '\0'));
        Node fb("/dev/fb0", O_RDWR);
        ASSERT_GE(fb.fd(), 0);
        struct fb_var_screeninfo var;
        struct fb_fix_screeninfo fix;
        if (c.bits == 0) {
            EXPECT_EQ(-1, keyroot::fbGetVarScreenInfo(fb.fd(), &var));
            EXPECT_EQ(EINVAL, errno);
            EXPECT_EQ(-1, keyroot::fbGetFixScreenInfo(fb.fd(), &fix));
            continue;
        }
        ASSERT_EQ(0, keyroot::fbGetVarScreenInfo(fb.fd(), &var)) << c.bytes;
        ASSERT_EQ(0, keyroot::fbGetFixScreenInfo(fb.fd(), &fix));
        EXPECT_EQ(c.bits, var.bits_per_pixel);
        EXPECT_EQ(c.redOffset, var.red.offset);
        EXPECT_EQ(c.greenLength, var.green.length);
        EXPECT_EQ(c.bytes, fix.smem_len);
        // At 24 bits a line takes 720 bytes.
        EXPECT_EQ(240 * c.bits / 8, fix.line_length);
    }
}

TEST(DeviceRequests, TouchFifoAnswersAsATouchScreen)
{
    keytest::TempBoard board;
    Node fifo("/dev/input/event1", O_RDWR);
    ASSERT_GE(fifo.fd(), 0);
    unsigned char types[4] = {};
    // Type 0 asks which event types the device has; a real type, as below, asks for the codes of
    // that type.
    ASSERT_GT(keyroot::evGetBits(fifo.fd(), 0, sizeof types, types), 0);
    // Bit n sits in byte n / 8 at position n % 8.
    EXPECT_TRUE(types[EV_KEY / 8] & (1 << (EV_KEY % 8)));
    EXPECT_TRUE(types[EV_ABS / 8] & (1 << (EV_ABS % 8)));
    // Eight bytes hold codes 0 to 63, enough for ABS_PRESSURE, which is 24 and so falls in byte 3.
    unsigned char abs[8] = {};
    ASSERT_GT(keyroot::evGetBits(fifo.fd(), EV_ABS, sizeof abs, abs), 0);
    for (int code : {ABS_X, ABS_Y, ABS_PRESSURE}) {
        EXPECT_TRUE(abs[code / 8] & (1 << (code % 8))) << code;
    }
    // A plain file is not taken for a touch screen.
    Node plain("/dev/watchdog", O_RDONLY);
    EXPECT_EQ(-1, keyroot::evGetBits(plain.fd(), 0, sizeof types, types));
}

TEST(DeviceRequests, FlashEraseFillsItsRangeWithOnesAndRefusesBeyondThePartition)
{
    keytest::TempBoard board;
    Node mtd("/dev/mtd5", O_RDWR);
    ASSERT_GE(mtd.fd(), 0);
    const off_t size = lseek(mtd.fd(), 0, SEEK_END);
    // The text straddles the end of the first 0x10000 bytes, four characters on each side.
    ASSERT_EQ(8, pwrite(mtd.fd(), "patterns", 8, 0x10000 - 4));

    // Start and length of the range, in bytes.
    const struct erase_info_user block = {0, 0x10000};
    EXPECT_EQ(0, keyroot::mtdUnlock(mtd.fd(), &block));
    ASSERT_EQ(0, keyroot::mtdErase(mtd.fd(), &block));
    unsigned char edge[8];
    ASSERT_EQ(8, pread(mtd.fd(), edge, 8, 0x10000 - 4));
    const unsigned char expected[8] = {0xFF, 0xFF, 0xFF, 0xFF, 'e', 'r', 'n', 's'};
    EXPECT_EQ(0, memcmp(expected, edge, 8)) << "the erase ends at its range";

    // Starts 0x10000 before the end and is 0x20000 long, so its second half lies beyond the
    // partition.
    const struct erase_info_user beyond = {static_cast<__u32>(size - 0x10000), 0x20000};
    errno = 0;
    EXPECT_EQ(-1, keyroot::mtdErase(mtd.fd(), &beyond));
    EXPECT_EQ(EINVAL, errno);
    EXPECT_EQ(-1, keyroot::mtdErase(-1, &block));
    EXPECT_EQ(EBADF, errno);
}

}  // namespace

namespace {

TEST(DeviceRequests, RtcAttributesAnswerTheBoardsRtcWhenEmptyAndTheirTextWhenFixed)
{
    keytest::TempBoard board;
    {
        // The inner scope closes the descriptor before the attributes are read; the time set stays
        // behind in the board's clock file.
        Node rtc("/dev/rtc0", O_RDONLY);
        struct rtc_time set = {};
        set.tm_year = 2016 - 1900;
        set.tm_mon = 0;
        set.tm_mday = 28;
        set.tm_hour = 11;
        set.tm_min = 20;
        set.tm_sec = 5;
        ASSERT_EQ(0, keyroot::rtcSetTime(rtc.fd(), &set));
    }
    char text[32];
    // Ten characters and the newline; the terminating zero is not counted.
    ASSERT_EQ(11, keyroot::rtcReadAttribute("/sys/class/rtc/rtc0/date", text, sizeof text));
    EXPECT_STREQ("2016-01-28\n", text);
    ASSERT_EQ(9, keyroot::rtcReadAttribute("/sys/class/rtc/rtc0/time", text, sizeof text));
    // The clock runs on after it was set, so only the hour and minute are compared, and the
    // newline by its place.
    EXPECT_EQ(0, strncmp("11:20:", text, 6)) << text;
    EXPECT_EQ('\n', text[8]);
    ASSERT_GT(keyroot::rtcReadAttribute("/sys/class/rtc/rtc0/since_epoch", text, sizeof text), 0);
    // 28 January 2016, 11:20:05 UTC, as seconds since the epoch, with a minute allowed for the
    // clock running on.
    EXPECT_NEAR(1453980005.0, std::stod(text), 60.0);
    // Nothing of the board's files changed.
    EXPECT_EQ("", board.read("/sys/class/rtc/rtc0/date"));

    // A fixed clock, cut to the caller's buffer.
    board.write("/sys/class/rtc/rtc0/time", "23:59:58\n");
    ASSERT_EQ(9, keyroot::rtcReadAttribute("/sys/class/rtc/rtc0/time", text, sizeof text));
    EXPECT_STREQ("23:59:58\n", text);
    // Room for five characters and the terminating zero; the count returned is what fitted, not
    // the full length.
    char small[6];
    ASSERT_EQ(5, keyroot::rtcReadAttribute("/sys/class/rtc/rtc0/time", small, sizeof small));
    EXPECT_STREQ("23:59", small);
    ASSERT_EQ(5, keyroot::rtcReadAttribute("/sys/class/rtc/rtc0/date", small, sizeof small));
    EXPECT_STREQ("2016-", small);

    unlink(board.path("/sys/class/rtc/rtc0/date").c_str());
    EXPECT_EQ(-1, keyroot::rtcReadAttribute("/sys/class/rtc/rtc0/date", text, sizeof text));
    EXPECT_EQ(ENOENT, errno);
    // The buffer held an earlier answer; a failed read empties it, so old text cannot pass for a
    // new one.
    EXPECT_STREQ("", text);
}

}  // namespace
