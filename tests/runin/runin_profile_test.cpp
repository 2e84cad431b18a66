// The result profile: the header, item sections and completion block byte
// for byte, their "[RES]" echo, the RTC's date and time, the item stamps.
#include "runin_fixture.h"

#include "runin_log.h"
#include "runin_profile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace {

using runintest::CaptureFd;
using runintest::RuninTest;

constexpr const char* kProfile = "/factory/runin_result_log.txt";

class RuninProfile : public RuninTest {
protected:
    void SetUp() override
    {
        RuninTest::SetUp();
        // Only the first word is expected in the profile, so "build7" must not appear in SW_VER.
        board.write("/etc/fw_version", "ZOL_V1.02 build7\n");
        board.write("/sys/class/rtc/rtc0/date", "2016-01-28\n");
        board.write("/sys/class/rtc/rtc0/time", "11:20:05\n");
    }
};

// Every line of the text behind "[RES]".
std::string res(const std::string& text)
{
    // A run of newlines stays with the line it ends, so "a\n\nb\n" becomes "[RES]a\n\n[RES]b\n"
    // and a blank line gets no tag of its own. The text must end with a newline, because the
    // position of the next line is taken from the one found.
    std::string out;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        while (end + 1 < text.size() && text[end + 1] == '\n') {
            ++end;
        }
        out += "[RES]" + text.substr(pos, end + 1 - pos);
        pos = end + 1;
    }
    return out;
}

TEST_F(RuninProfile, HeaderOfARun)
{
    const std::string header = "[RUNIN Test Profile]\nPROFILE_VER = 1.1\nSW_VER = ZOL_V1.02\nDEVICE_MODEL = ZOL\n"
                               "PRODUCT_ID = Unknown Product ID\nTEST_ITEM_NUMBER = 3\n"
                               "TEST_TIME_START = 2016-01-28 11:20:05\n\n";
    CaptureFd out;
    CaptureFd err(2);
    ASSERT_EQ(0, runin_write_profile_header(3));
    EXPECT_EQ(res(header), out.text());
    // The board has no ProductID2 file in this test, which gives both the failure message here and
    // "Unknown Product ID" in the header.
    EXPECT_EQ("FW Version: ZOL_V1.02\nOpen file: /factory/ProductID2 fail!\n", err.text());
    EXPECT_EQ(header, board.read(kProfile));
}

TEST_F(RuninProfile, IdentityFromTheFactoryFilesOrUnknown)
{
    char text[64];
    // Leading blanks are skipped and the value ends at the next blank, leaving "PZ1234567".
    board.write("/factory/ProductID2", "  PZ1234567 second\n");
    readProductId2(text, sizeof text);
    EXPECT_STREQ("PZ1234567", text);
    // An empty file gives an empty text, unlike a missing one, which gives the "Unknown" text.
    board.write("/factory/ProductID2", "");
    readProductId2(text, sizeof text);
    EXPECT_STREQ("", text);
    unlink(board.path("/etc/fw_version").c_str());
    readFwVersion(text, sizeof text);
    EXPECT_STREQ("Unknown Version", text);
    // 200 characters into a buffer of 64 leave 63 and the terminating null.
    board.write("/etc/fw_version", std::string(200, 'V'));
    readFwVersion(text, sizeof text);
    EXPECT_EQ(std::string(63, 'V'), text);
}

TEST_F(RuninProfile, ItemSections)
{
    struct Case {
        int total, failed;
        bool charging;
        const char* spec;
        const char* loops;
        const char* result;
    };
    // The loops passed are total less failed, so 10 and 1 give 9/10. The spec is that quotient to
    // four decimals without trailing zeros, though one decimal always stays: 2/3 is 0.6667 and 1/1
    // is 1.0. For the charging test 8/9 reads 0.9 instead of 0.8889, while its loops and result
    // are written as for the others. The result is handed in, not worked out by the writer.
    const Case cases[] = {
        {10, 1, false, "0.9", "9/10", "PASS"}, {9, 1, false, "0.8889", "8/9", "FAIL"},
        {5, 5, false, "0.0", "0/5", "FAIL"},   {1, 0, false, "1.0", "1/1", "PASS"},
        {3, 1, false, "0.6667", "2/3", "FAIL"}, {1, 1, true, "0.0", "0/1", "FAIL"},
        {9, 1, true, "0.9", "8/9", "FAIL"},
    };
    int n = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.total) + "/" + std::to_string(c.failed));
        // Sections are appended to the profile, so the previous case's file has to go before the
        // whole file can be compared with one section.
        unlink(board.path(kProfile).c_str());
        const std::string section = "[Test Item " + std::to_string(n) + "]\nITEM_NAME = NFC Ping\nTEST_SPEC = " +
                                    c.spec + "\nLOOP_RESULT = " + c.loops + "\nTEST_RESULT = " + c.result +
                                    "\nSPEC_ITEM_NUMBER = 0\n\n";
        CaptureFd out;
        ASSERT_EQ(0, runin_write_profile_section(n, "NFC Ping", c.total, c.failed, c.result, c.charging));
        EXPECT_EQ(res(section), out.text());
        EXPECT_EQ(section, board.read(kProfile));
        ++n;
    }
}

TEST_F(RuninProfile, BlocksFollowEachOtherAndTheRunCompletes)
{
    board.write("/factory/ProductID2", "PZ1\n");
    ASSERT_EQ(0, runin_write_profile_header(2));
    ASSERT_EQ(0, runin_write_profile_section(1, "RTC test", 2, 0, "PASS", false));
    // The clock moves on between header and completion, which shows that the completion block
    // reads the time anew while TEST_TIME_START keeps the old one.
    board.write("/sys/class/rtc/rtc0/time", "12:00:00\n");
    ASSERT_EQ(0, runin_write_profile_completion());
    EXPECT_EQ("[RUNIN Test Profile]\nPROFILE_VER = 1.1\nSW_VER = ZOL_V1.02\nDEVICE_MODEL = ZOL\nPRODUCT_ID = PZ1\n"
              "TEST_ITEM_NUMBER = 2\nTEST_TIME_START = 2016-01-28 11:20:05\n\n"
              "[Test Item 1]\nITEM_NAME = RTC test\nTEST_SPEC = 1.0\nLOOP_RESULT = 2/2\nTEST_RESULT = PASS\n"
              "SPEC_ITEM_NUMBER = 0\n\n"
              "[Test Complete Info]\nTEST_TIME_UPDATE = 2016-01-28 12:00:00\nRunIn Test completed\n\n",
              board.read(kProfile));

    // A profile that cannot be replaced keeps what stands there.
    unlink(board.path(kProfile).c_str());
    // A directory in the profile's place cannot be opened for writing, even by root, whom
    // permission bits would not stop.
    ASSERT_EQ(0, mkdir(board.path(kProfile).c_str(), 0755));
    EXPECT_EQ(-1, runin_write_profile_completion());
}

TEST_F(RuninProfile, DateAndTimeOfTheRtc)
{
    char when[30];
    // What follows the date's ten characters and the time's eight must be dropped, here " and
    // more" and ".123456".
    board.write("/sys/class/rtc/rtc0/date", "2016-01-28 and more\n");
    board.write("/sys/class/rtc/rtc0/time", "11:20:05.123456\n");
    runin_rtc_date_time(when, sizeof when);
    EXPECT_STREQ("2016-01-28 11:20:05", when);

    // Without the date file the date part is empty, but the separating space and the time remain.
    unlink(board.path("/sys/class/rtc/rtc0/date").c_str());
    runin_rtc_date_time(when, sizeof when);
    EXPECT_STREQ(" 11:20:05", when);

    // An empty attribute is the board's RTC.
    board.write("/dev/rtc0", "0\n");
    board.write("/sys/class/rtc/rtc0/date", "");
    // Only the date comes from the fallback, in UTC; the time file still holds 11:20:05. The
    // expected text is worked out before and again after the call, since midnight may pass in
    // between.
    const auto today = [] {
        const time_t now = time(nullptr);
        struct tm utc;
        gmtime_r(&now, &utc);
        char text[16];
        strftime(text, sizeof text, "%Y-%m-%d", &utc);
        return std::string(text) + " 11:20:05";
    };
    const std::string before = today();
    runin_rtc_date_time(when, sizeof when);
    EXPECT_TRUE(when == before || when == today()) << when;
}

TEST_F(RuninProfile, ItemTimestampInTheTestLog)
{
    ASSERT_EQ(0, runin_open_test_log());
    runin_log_item_timestamp("CPU Loading");
    // With the time file gone, the second call logs only the failure line, without the blank lines
    // that open a normal stamp.
    unlink(board.path("/sys/class/rtc/rtc0/time").c_str());
    runin_log_item_timestamp("CPU Loading");
    runin_close_test_log();
    EXPECT_EQ("[YUR]\n\n[YUR]Runin CPU Loading Test Timestamp: 11:20:05\n[YUR]rtc open file failed\n",
              board.read("/factory/runinTest.log"));
}

}  // namespace
