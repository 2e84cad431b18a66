// The command feedback overlay and the charging screen in the keyapp
// program beside mcusim: a command that did not reach the vehicle, as the
// MCU reports it, and a key started on its charger.
#include "event_writer.h"
#include "overlay_fixture.h"
#include "page_dump.h"
#include "parking_fixture.h"
#include "standin_texts.h"

#include <gtest/gtest.h>

#include <string.h>

#include <set>
#include <string>
#include <vector>

using namespace keytest;

namespace {

// A lock command without the vehicle's acknowledgement: out of range.
constexpr const char* kLockNotAcknowledged = "frame 0x65 1 00 00 02";
constexpr const char* kShown = "feedbackScreen: vehicle_out_of_range_04.png";

using FeedbackProgram = OverlayFixture;

long stamp(const std::string& log, const std::string& text, size_t from)
{
    return logStampOf(log, text, from);
}

TEST_F(FeedbackProgram, ACommandOutOfRangeShowsItsPictureAndTextForFiveSeconds)
{
    ASSERT_NO_FATAL_FAILURE(startOnFirstPage());
    const size_t from = key->log().size();
    ASSERT_TRUE(mcuLine(kLockNotAcknowledged));
    const size_t shown = key->waitLog(kShown, from);
    ASSERT_NE(std::string::npos, shown) << key->log().substr(from);
    EXPECT_EQ((std::vector<std::string>{"vehicle_out_of_range_04.png", "background_overlay.png",
                                        standin::standInSid("LS_FEEDBACK_OOR")}),
              page::dumpLines(board.dir(), from, "feedbackScreen"));
    // The picture from the top, the text below it.
    const uint32_t picture = pictureColour("vehicle_out_of_range_04.png");
    Picture shot;
    EXPECT_TRUE(screenShows(
        [picture](const Picture& p) {
            if (p.at(120, 5) != picture || p.at(120, 150) != picture) {
                return false;
            }
            std::set<uint32_t> text;
            for (int x = 12; x < 228; ++x) {
                text.insert(p.at(x, 186));
            }
            return text.size() > 2;
        },
        shot));

    const size_t closed = key->waitLog("stopFeedbackActivity", shown);
    ASSERT_NE(std::string::npos, closed);
    const long shownMs = stamp(key->log(), kShown, from);
    const long closedMs = stamp(key->log(), "stopFeedbackActivity", shown);
    EXPECT_GE(msBetween(shownMs, closedMs), 4900);
    EXPECT_TRUE(firstPageAgain(closed));
}

TEST_F(FeedbackProgram, ASecondCommandKeepsItUpFiveSecondsLonger)
{
    ASSERT_NO_FATAL_FAILURE(startOnFirstPage());
    const size_t from = key->log().size();
    ASSERT_TRUE(mcuLine(kLockNotAcknowledged));
    const size_t first = key->waitLog(kShown, from);
    ASSERT_NE(std::string::npos, first);
    const long firstMs = stamp(key->log(), kShown, from);
    // The second command about 3 s after the first.
    ASSERT_TRUE(mcuLine("wait 3000"));
    ASSERT_TRUE(mcuLine(kLockNotAcknowledged));
    const size_t second = key->waitLog("handle_feedback", first);
    ASSERT_NE(std::string::npos, second) << key->log().substr(first);
    const long secondMs = stamp(key->log(), "handle_feedback", first);
    EXPECT_GE(msBetween(firstMs, secondMs), 2500);
    EXPECT_LT(msBetween(firstMs, secondMs), 4900) << "the second came after the first was closed";
    const size_t closed = key->waitLog("stopFeedbackActivity", second);
    ASSERT_NE(std::string::npos, closed);
    EXPECT_GE(msBetween(secondMs, stamp(key->log(), "stopFeedbackActivity", second)), 4900);
    EXPECT_GT(key->log().find("stopFeedbackActivity", first), second) << "closed before the second command";
}

TEST_F(FeedbackProgram, ATapOrTheBackKeyClosesItAtOnce)
{
    ASSERT_NO_FATAL_FAILURE(startOnFirstPage());
    for (const char* input : {"tap 120 160", "key 104"}) {
        SCOPED_TRACE(input);
        const size_t from = key->log().size();
        ASSERT_TRUE(mcuLine(kLockNotAcknowledged));
        const size_t shown = key->waitLog(kShown, from);
        ASSERT_NE(std::string::npos, shown);
        ASSERT_EQ(0, key->input(input));
        const size_t closed = key->waitLog("stopFeedbackActivity", shown);
        ASSERT_NE(std::string::npos, closed);
        EXPECT_LT(msBetween(stamp(key->log(), kShown, from), stamp(key->log(), "stopFeedbackActivity", shown)), 4000);
        EXPECT_TRUE(firstPageAgain(closed));
    }
}

// --- Charging screen -------------------------------------------------------------------

class ChargingScreenProgram : public KeyappFixture {
protected:
    void SetUp() override
    {
        KeyappFixture::SetUp();
        board.write(kBattStatus, "Charging\n");
        board.write(kUsbOnline, "1\n");
    }

    // The frame the screen shows, 1 to 5; 0 for none.
    int frameShown(const Picture& p) const
    {
        for (int i = 1; i <= 5; ++i) {
            char name[48];
            snprintf(name, sizeof name, "keybattery_charging_large_%02d.png", i);
            if (p.at(120, 160) == pictureColour(name)) {
                return i;
            }
        }
        return 0;
    }

    // Waits for the display to go off: the screen stays on for a count of
    // the lifecycle's steps (1500 of 10 ms), which a busy machine stretches,
    // so the wait follows the steps the key logs rather than the clock. The
    // offset after "onEnterSoftSuspendCharging", or npos once the key took
    // well over its steps (or four minutes) without it.
    size_t waitSoftSuspend()
    {
        constexpr size_t kStepsOn = 1500;
        constexpr size_t kStepsSlack = 300;
        constexpr const char* kOff = "onEnterSoftSuspendCharging";
        constexpr const char* kStep = "lifecycleManager: cyclicFunc";
        const size_t on = key->waitLog("onEnterRunCharging", 0, kSlowMs);
        if (on == std::string::npos) {
            return std::string::npos;
        }
        size_t steps = 0;
        size_t scanned = on;
        size_t off = std::string::npos;
        waitFor(
            [&] {
                const std::string log = key->log();
                off = log.find(kOff, on);
                if (off != std::string::npos) {
                    off += strlen(kOff);
                    return true;
                }
                for (size_t at; (at = log.find(kStep, scanned)) != std::string::npos; scanned = at + 1) {
                    ++steps;
                }
                return steps > kStepsOn + kStepsSlack;
            },
            4 * kSlowMs);
        return off;
    }

    int waitFrame(const std::function<bool(int)>& wanted)
    {
        Picture shot;
        int frame = -1;
        waitFor([&] {
            if (!key->screenshot(board.path("/tmp/charging.png"), shot)) {
                return false;
            }
            frame = frameShown(shot);
            return wanted(frame);
        });
        return frame;
    }
};

TEST_F(ChargingScreenProgram, TheFramesTurnOnceASecondAndOnlyAReleasedOnOffKeyStartsTheKey)
{
    ASSERT_NO_FATAL_FAILURE(start());
    size_t at = key->waitLog("onEnterRunCharging", 0, kSlowMs);
    ASSERT_NE(std::string::npos, at) << key->log();
    // Frame 01 first, then one a second round to 01 again.
    const size_t first = key->waitLog("prev:4, count:0", at, kSlowMs);
    ASSERT_NE(std::string::npos, first);
    std::vector<long> stamps{logStampOf(key->log(), "prev:4, count:0", at)};
    size_t next = first;
    for (const char* line : {"prev:0, count:1", "prev:1, count:2", "prev:2, count:3", "prev:3, count:4",
                             "prev:4, count:0"}) {
        next = key->waitLog(line, next);
        ASSERT_NE(std::string::npos, next) << line;
        stamps.push_back(logStampOf(key->log(), line, next - strlen(line)));
    }
    for (size_t i = 1; i < stamps.size(); ++i) {
        EXPECT_GE(msBetween(stamps[i - 1], stamps[i]), 900) << i;
    }
    EXPECT_NE(0, waitFrame([](int f) { return f > 0; }));
    Picture shot;
    ASSERT_TRUE(key->screenshot(board.path("/tmp/charging.png"), shot));
    EXPECT_EQ(pictureColour("background_overlay.png"), shot.at(120, 40));

    // A press of the on/off key alone and the back key do nothing; two more
    // frames leave the screen's event loop time to see them.
    keyinput::EventWriter writer;
    ASSERT_TRUE(writer.ok());
    const size_t before = key->log().size();
    ASSERT_EQ(0, writer.keyDown(keyinput::kOnOffKey));
    ASSERT_EQ(0, writer.key(keyinput::kBackKey));
    next = key->waitLog("prev:", before);
    ASSERT_NE(std::string::npos, key->waitLog("prev:", next));
    EXPECT_EQ(std::string::npos, key->log().find("io button press detected", before));

    ASSERT_EQ(0, writer.keyUp(keyinput::kOnOffKey));
    at = key->waitLog("io button press detected", before, kSlowMs);
    ASSERT_NE(std::string::npos, at);
    at = key->waitLog("changing lifecycle state: 5 -> 4", at, kSlowMs);
    ASSERT_NE(std::string::npos, at) << key->log().substr(before);
    ASSERT_NE(std::string::npos, key->waitLog("changing lifecycle state: 4 -> 6", at, kSlowMs));
    ASSERT_NE(std::string::npos, key->waitLog("show lockScreen", at, kSlowMs)) << key->log().substr(at);
    // The screen's window is gone and no frame turns any more.
    EXPECT_EQ(0, waitFrame([](int f) { return f == 0; }));
    // Two battery checks, 3 s apart, without a frame between.
    const size_t afterStart = key->log().size();
    const size_t check = key->waitLog("devCtrl: temperature", afterStart);
    ASSERT_NE(std::string::npos, key->waitLog("devCtrl: temperature", check));
    EXPECT_EQ(std::string::npos, key->log().find("prev:", afterStart));
}

TEST_F(ChargingScreenProgram, InSoftSuspendTheFramesAreHiddenAndTheOnOffKeyRestartsThemFromTheFirst)
{
    ASSERT_NO_FATAL_FAILURE(start());
    // Without input the display goes off after 15 s.
    size_t at = waitSoftSuspend();
    const std::string log = key->log();
    ASSERT_NE(std::string::npos, at) << log.substr(log.size() > 8000 ? log.size() - 8000 : 0);
    EXPECT_EQ(0, waitFrame([](int f) { return f == 0; }));
    ASSERT_EQ(0, key->input("key 116"));
    at = key->waitLog("onEnterRunCharging", at, kSlowMs);
    ASSERT_NE(std::string::npos, at) << key->log();
    const size_t frame = key->waitLog("prev:", at);
    ASSERT_NE(std::string::npos, frame);
    EXPECT_EQ(0, key->log().compare(frame - 5, 15, "prev:4, count:0")) << key->log().substr(at, 400);
    EXPECT_NE(0, waitFrame([](int f) { return f > 0; }));
}

}  // namespace
