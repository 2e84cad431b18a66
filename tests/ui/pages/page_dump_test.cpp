// Reading the pages' content dumps back from a key's log, and the board's
// clock set for a page.
#include "key_root.h"
#include "local_time.h"
#include "page_dump.h"
#include "temp_board.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <string>
#include <thread>
#include <vector>

using namespace keytest;

namespace {

constexpr const char* kLog = "/tmp/keyapp.log";

std::string info(const std::string& text)
{
    return "2026-12-13 03:21:49.440 INFO  vek_ui: " + text + "\n";
}

std::string other(const std::string& module, const std::string& text)
{
    // With vek_ui as module the line is the UI's own and can end a dump; another module's line can
    // stand inside one.
    return "2026-12-13 03:21:49.441 DEBUG " + module + ": " + text + "\n";
}

// Four bar lines come before the page's values. An empty value still gives a line, the tag with
// nothing after it.
std::string dump(const std::vector<std::string>& values)
{
    std::string out = info("statusbar: vehicle_locked.png") + info("statusbar: keybattery_07.png") +
                      info("statusbar: SID_CLOCKTIME") + info("footer: ");
    for (const std::string& v : values) {
        out += info("lockScreen: " + v);
    }
    return out;
}

class PageDump : public ::testing::Test {
protected:
    // Rewrites the log with the text at its end, so offsets taken earlier keep their meaning.
    void append(const std::string& text) { board.write(kLog, board.read(kLog) + text); }

    TempBoard board;
};

TEST_F(PageDump, TheTagsLinesAfterAnOffsetAndTheLastDumpAlone)
{
    const std::string first = dump({"unlock_arrow.png", "SID_SLIDEDOWN"});
    // Two near misses: a longer tag that begins with lockScreen, and another page's tag.
    board.write(kLog, first + other("vek_ui", "receive EC_CLOCK notify") +
                          info("lockScreenx: not this tag") + info("Hero2: nor this page"));
    EXPECT_EQ((std::vector<std::string>{"unlock_arrow.png", "SID_SLIDEDOWN"}),
              page::dumpLines(board.dir(), 0, "lockScreen"));
    append(dump({"unlock_arrow.png", "SID_SLIDEDOWN", "", "SID_LOCKSCREEN_CHARGINGMESSAGE_ACTIVE"}));
    // Two values from the first dump and four from the second, the empty one counted.
    EXPECT_EQ(6u, page::dumpLines(board.dir(), 0, "lockScreen").size());
    // An offset counts from the next whole line.
    EXPECT_EQ(4u, page::dumpLines(board.dir(), first.size() - 3, "lockScreen").size());
    EXPECT_EQ((std::vector<std::string>{"unlock_arrow.png", "SID_SLIDEDOWN", "", "SID_LOCKSCREEN_CHARGINGMESSAGE_ACTIVE"}),
              page::lastDump(board.dir(), 0, "lockScreen"));
    // The log holds a Hero2 line, which must not pass for Hero21.
    EXPECT_TRUE(page::lastDump(board.dir(), 0, "Hero21").empty());
}

TEST_F(PageDump, WaitingEndsAfterTheWholeDumpWithTheLinksLinesBetween)
{
    board.write(kLog, dump({"old.png"}) + other("vek_ui", "tick"));
    // The old dump lies wholly before this offset, so it cannot satisfy the wait.
    const size_t from = board.read(kLog).size();
    std::thread writer([this] {
        append(info("statusbar: a.png") + info("footer: SID_CONNECTED") + info("lockScreen: unlock_arrow.png"));
        // Another module's line in the middle of the dump must neither end it nor split its
        // values.
        append(other("infoManager", "[add_event_notify]event_type = 20 action = 1 "));
        append(info("lockScreen: SID_SLIDEDOWN"));
    });
    // Joined before the wait, so the time-out below comes from the missing closing line and not
    // from a late writer.
    writer.join();
    // Not closed yet: another line of the UI may still belong to it.
    EXPECT_EQ(std::string::npos, page::waitDump(board.dir(), "lockScreen", from, 200));
    append(other("vek_ui", "receive EC_CLOCK notify"));
    const size_t end = page::waitDump(board.dir(), "lockScreen", from, 2000);
    ASSERT_NE(std::string::npos, end);
    const std::string log = board.read(kLog);
    // The offset returned is the start of the line that closed the dump, so a later wait from
    // there still reads that line.
    EXPECT_EQ(other("vek_ui", "receive EC_CLOCK notify"), log.substr(end));
    EXPECT_EQ((std::vector<std::string>{"unlock_arrow.png", "SID_SLIDEDOWN"}), page::lastDump(board.dir(), from, "lockScreen"));
    // Nothing after it.
    EXPECT_EQ(std::string::npos, page::waitDump(board.dir(), "lockScreen", end, 200));
}

TEST_F(PageDump, TheKeysClockTakesTheTimeGiven)
{
    const time_t when = localTime(2027, 3, 4, 22, 45);
    ASSERT_TRUE(page::setKeyClock(board.dir(), when));
    // The clock runs on from the time set, so up to two seconds may have passed, but it must not
    // be behind.
    const long diff = static_cast<long>(keyroot::now() - when);
    EXPECT_LE(0, diff);
    EXPECT_GE(2, diff);
    EXPECT_FALSE(page::setKeyClock(board.dir() + "/no/such/folder", when));
}

}  // namespace
