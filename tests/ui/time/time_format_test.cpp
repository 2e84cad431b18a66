// Time texts with the real info manager's coding and the real language
// table, in UTC and in a zone with daylight saving.
#include "time_format.h"

#include "im_connection.h"
#include "im_language.h"
#include "info_manager.h"
#include "lang.h"
#include "test_lang_files.h"

#include "key_root.h"
#include "local_time.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

using keytest::localTime;

using langtest::Entry;

// These two are byte offsets into the info manager's image; setCoding changes only some bits at
// each and keeps the rest.
constexpr size_t kDateFormatByte = 8;
constexpr size_t kClockByte = 9;

// Central European time: daylight saving from the last Sunday of March to
// the last Sunday of October.
constexpr const char* kZones[] = {"UTC0", "CET-1CEST,M3.5.0,M10.5.0/3"};

// Views the info manager's own image as raw bytes, so a write through this pointer changes the
// shared object itself and stays in force for later tests.
uint8_t* image()
{
    return reinterpret_cast<uint8_t*>(&getInfoManager()->image);
}

void setCoding(int dateFormatId, bool twelveHour)
{
    // The id is ORed in unmasked, so it must fit in four bits, 0 to 15; a larger one would spill
    // into the upper half that is kept here. With the byte at 0xA0, id 9 gives 0xA9.
    image()[kDateFormatByte] = static_cast<uint8_t>((image()[kDateFormatByte] & 0xF0) | dateFormatId);
    // Bits 4 and 5 are both cleared before bit 4 is set for twelve hours, so the former setting
    // leaves no trace: 0x20 becomes 0x10 or 0x00.
    image()[kClockByte] = static_cast<uint8_t>((image()[kClockByte] & ~0x30) | (twelveHour ? 0x10 : 0x00));
}

// A failed ASSERT_EQ returns from this helper alone; the calling test is marked as failed but
// carries on with its next line.
void setClock(time_t t)
{
    struct timeval tv = {t, 0};
    ASSERT_EQ(0, keyroot::setTimeOfDay(&tv));
}

// A missing or empty file gives an empty vector, because the first getline already fails.
std::vector<std::string> lines(const std::string& devicePath)
{
    std::vector<std::string> out;
    std::ifstream in(keyroot::resolve(devicePath));
    for (std::string l; std::getline(in, l);) {
        out.push_back(l);
    }
    return out;
}

std::string formatted(time_t stamp)
{
    char out[128];
    const int n = formatTimeStr(stamp, out, sizeof out);
    // The returned length decides how much of the buffer is compared, so a wrong count shows up as
    // a wrong text. Zero or a negative result becomes an empty string instead of a huge size.
    return std::string(out, static_cast<size_t>(n > 0 ? n : 0));
}

class TimeFormat : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* tz = getenv("TZ");
        // Copied, because the pointer from getenv may no longer hold after setenv; hadTz_ tells an
        // unset variable from an empty one.
        savedTz_ = tz != nullptr ? tz : "";
        hadTz_ = tz != nullptr;
        langtest::resetLanguage();
        langtest::writeLang(2, std::vector<Entry>{{"LS_UPDATED", "Updated %0"},
                                                  {"LS_YESTERDAY", "Yesterday %0"},
                                                  {"LS_LAST_UPDATED", "Updated %0 %1"}});
        ASSERT_EQ(0, set_current_lang_by_id(2));
        savedClock_ = keyroot::now();
    }
    void TearDown() override
    {
        setClock(savedClock_);
        if (hadTz_) {
            setenv("TZ", savedTz_.c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        // POSIX does not require localtime_r to read TZ itself, so a changed variable needs tzset
        // to take effect reliably.
        tzset();
        langtest::resetLanguage();
    }
    void zone(const char* tz)
    {
        setenv("TZ", tz, 1);
        tzset();
    }

    std::string savedTz_;
    bool hadTz_ = false;
    time_t savedClock_ = 0;
};

TEST_F(TimeFormat, ConvertHourTo12h)
{
    struct Case {
        int hour, h12, pm;
    } cases[] = {{0, 12, 0}, {1, 1, 0}, {11, 11, 0}, {12, 12, 1}, {13, 1, 1}, {23, 11, 1}};
    // Hours 0 and 12 both show as 12, so only pm separates midnight from noon.
    for (const Case& c : cases) {
        const hour12_t h = convertHourTo12h(c.hour);
        EXPECT_EQ(c.h12, h.hour) << c.hour;
        EXPECT_EQ(c.pm, h.pm) << c.hour;
    }
}

TEST_F(TimeFormat, LastUpdateSentenceByDayInTheCodedFormats)
{
    for (const char* tz : kZones) {
        SCOPED_TRACE(tz);
        zone(tz);
        struct Case {
            const char* what;
            int now[5];
            int stamp[5];
            int dateFormatId;
            bool twelveHour;
            const char* text;
        } cases[] = {
            {"this morning", {2019, 6, 15, 10, 30}, {2019, 6, 15, 8, 5}, 1, false, "Updated 08:05"},
            {"yesterday evening", {2019, 6, 15, 10, 30}, {2019, 6, 14, 22, 10}, 1, false, "Yesterday 22:10"},
            {"yesterday, 12-hour", {2019, 6, 15, 10, 30}, {2019, 6, 14, 22, 10}, 1, true, "Yesterday 10:10"},
            {"last week", {2019, 6, 15, 10, 30}, {2019, 6, 8, 9, 0}, 1, false, "Updated 08.06.2019 09:00"},
            {"last week, id 9", {2019, 6, 15, 10, 30}, {2019, 6, 8, 9, 0}, 9, false, "Updated 2019-06-08 09:00"},
            {"31 December from 1 January", {2020, 1, 1, 9, 0}, {2019, 12, 31, 20, 0}, 2, false,
             "Updated 12/31/2019 20:00"},
            {"the day daylight saving starts", {2019, 3, 31, 10, 0}, {2019, 3, 30, 23, 30}, 1, false,
             "Yesterday 23:30"},
            {"the day daylight saving ends", {2019, 10, 27, 10, 0}, {2019, 10, 27, 1, 30}, 1, false,
             "Updated 01:30"},
        };
        // The zone is set before this loop because localTime depends on it. On 27 October in the
        // second zone, 01:30 is still summer time and equals 23:30 UTC on the 26th, yet the text
        // is the one for today: days count in local time. On 31 March only 9.5 hours have passed
        // since 23:30 the evening before, and that is still yesterday.
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            setCoding(c.dateFormatId, c.twelveHour);
            setClock(localTime(c.now[0], c.now[1], c.now[2], c.now[3], c.now[4]));
            EXPECT_EQ(c.text, formatted(localTime(c.stamp[0], c.stamp[1], c.stamp[2], c.stamp[3], c.stamp[4])));
        }
    }
    // TearDown puts back clock, zone and language but not the coded image, so the test itself
    // leaves format id 1 and the 24-hour clock behind.
    setCoding(1, false);
}

TEST_F(TimeFormat, TimeOfDayWithNoon)
{
    zone("UTC0");
    char out[32];
    const time_t stamp = localTime(2019, 6, 14, 22, 10);
    setCoding(0, true);
    ASSERT_GT(formatTimeStrWithNoon(stamp, out, sizeof out), 0);
    EXPECT_STREQ("10:10 PM", out);
    setCoding(0, false);
    ASSERT_GT(formatTimeStrWithNoon(stamp, out, sizeof out), 0);
    EXPECT_STREQ("22:10", out);
}

TEST_F(TimeFormat, SettingTheClockMovesTheKeyAndTheRtc)
{
    for (const char* tz : kZones) {
        SCOPED_TRACE(tz);
        zone(tz);
        // Both logs start afresh for each zone; otherwise the second pass would also count the
        // entries of the first.
        unlink(keyroot::resolve("/var/log/commands.log").c_str());
        unlink(keyroot::resolve("/var/log/board-actions").c_str());
        EXPECT_EQ(0, setSystemTime(2031, 7, 1, 17, 22, 0));
        // The fields are local wall time: 17:22 on 1 July is 15:22 UTC in the second zone, so the
        // logged seconds are 7200 lower there than in UTC0.
        const time_t expected = localTime(2031, 7, 1, 17, 22, 0);
        const std::vector<std::string> actions = lines("/var/log/board-actions");
        ASSERT_EQ(1u, actions.size());
        EXPECT_EQ("settimeofday " + std::to_string(expected), actions[0]);
        // The clock runs on while the RTC follows; a busy machine takes a while.
        EXPECT_LE(labs(static_cast<long>(keyroot::now() - expected)), 60L);
        int hwclock = 0;
        for (const std::string& l : lines("/var/log/commands.log")) {
            hwclock += l == "hwclock -w" ? 1 : 0;
        }
        EXPECT_EQ(1, hwclock);
        EXPECT_EQ(2031, get_rtc_year());
    }
}

TEST_F(TimeFormat, ClockComparisonAllowsFiveSeconds)
{
    zone("CET-1CEST,M3.5.0,M10.5.0/3");
    struct Case {
        int offset;
        int differs;
    } cases[] = {{0, 0}, {5, 0}, {-5, 0}, {6, 1}, {-6, 1}, {3600, 1}};
    for (const Case& c : cases) {
        // The clock ticks on while the comparison runs: a result counts only
        // when the clock stood on one second around it.
        for (int attempt = 0; attempt < 50; ++attempt) {
            const time_t before = keyroot::now();
            struct tm t;
            const time_t target = before + c.offset;
            localtime_r(&target, &t);
            // struct tm counts years from 1900 and months from 0, while cmpSystemTime takes
            // calendar values.
            const int r = cmpSystemTime(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
            if (keyroot::now() == before) {
                EXPECT_EQ(c.differs, r) << c.offset;
                break;
            }
        }
    }
}

TEST_F(TimeFormat, RtcYearIsZeroWithoutAReadableRtc)
{
    const std::string rtc = keyroot::resolve("/dev/rtc0");
    std::string saved;
    {
        // The first line is kept so that the test can write the file back at its end. Each stream
        // has its own block, which closes it, and flushes what was written, before the next step
        // uses the file.
        std::ifstream in(rtc);
        std::getline(in, saved);
    }
    unlink(rtc.c_str());
    EXPECT_EQ(0, get_rtc_year());
    {
        std::ofstream out(rtc);
        out << "no number\n";
    }
    EXPECT_EQ(0, get_rtc_year());
    {
        std::ofstream out(rtc);
        out << saved << "\n";
    }
    EXPECT_GE(get_rtc_year(), 2020);
}

// The year outranks the month: December 2018 is past although 12 is greater than 6, and January
// 2020 is not although 1 is smaller. The current month does not count as past.
TEST_F(TimeFormat, PastMonths)
{
    zone("UTC0");
    setClock(localTime(2019, 6, 15, 10, 30));
    EXPECT_EQ(0, is_past_time(2019, 6));
    EXPECT_EQ(1, is_past_time(2019, 5));
    EXPECT_EQ(0, is_past_time(2019, 7));
    EXPECT_EQ(1, is_past_time(2018, 12));
    EXPECT_EQ(0, is_past_time(2020, 1));
}

// The info manager switches the language and writes the footer's sentence
// through the real functions.
TEST_F(TimeFormat, TheInfoManagerRunsOnTheRealLanguageAndTime)
{
    zone("UTC0");
    // A word other than the fixture's "Updated" proves that the sentence further down comes from
    // language 3's table.
    langtest::writeLang(3, std::vector<Entry>{{"LS_UPDATED", "Refreshed %0"}});
    langtest::removeLang(4);
    set_lang_by_rke_value(3);
    EXPECT_EQ(3u, get_current_lang_id());
    EXPECT_STREQ("English-US", getLanguageStr());

    setCoding(1, false);
    setClock(localTime(2019, 6, 15, 10, 30));
    getInfoManager()->last_update_time = static_cast<uint32_t>(localTime(2019, 6, 15, 9, 45));
    char out[64];
    ASSERT_GT(get_last_update_str(out, sizeof out), 0);
    EXPECT_STREQ("Refreshed 09:45", out);

    // An unknown language, or one whose file is missing, falls back to
    // language 2 the first time only.
    set_lang_by_rke_value(7);
    EXPECT_EQ(2u, get_current_lang_id());
    // Language 3 is chosen again so that a second fall back to 2 would be visible. Value 7 has
    // used up the single fallback, so value 4, whose file was removed above, leaves 3 in place.
    ASSERT_EQ(0, set_current_lang_by_id(3));
    set_lang_by_rke_value(4);
    EXPECT_EQ(3u, get_current_lang_id());
}

}  // namespace
