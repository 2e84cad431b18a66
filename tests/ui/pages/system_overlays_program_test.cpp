// The power-off question, the key-battery-low and the temperature warnings
// in the keyapp program beside mcusim, opened by their real causes: the
// on/off key held on a page, and the board's battery attributes that the
// key's battery check reads every 3 s.
#include "full_fifo.h"
#include "overlay_fixture.h"
#include "page_dump.h"
#include "parking_fixture.h"
#include "standin_images.h"
#include "standin_texts.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <string>
#include <vector>

using namespace keytest;

namespace {

std::string sid(const char* tag)
{
    return standin::standInSid(tag);
}

uint32_t colour(const char* picture)
{
    return pictureColour(picture);
}

// Hits may overlap, since the search moves on by one character only: "aa" in "aaa" counts 2. The
// count covers text from position from to the end, and a start beyond the end gives 0.
size_t countOf(const std::string& text, const std::string& part, size_t from = 0)
{
    size_t n = 0;
    for (size_t at = text.find(part, from); at != std::string::npos; at = text.find(part, at + 1)) {
        ++n;
    }
    return n;
}

using SystemOverlaysProgram = OverlayFixture;

// --- Power-off question ----------------------------------------------------------

TEST_F(SystemOverlaysProgram, TheOnOffKeyHeldOnAPageAsksTheBackKeyIsIgnoredAndCancelGoesBack)
{
    // A fatal assertion inside a helper only leaves the helper. The wrapper ends the test as well,
    // so nothing below runs against a key that did not come up.
    ASSERT_NO_FATAL_FAILURE(startOnFirstPage());
    // The returned log position is where the later searches start, so lines logged before the
    // question cannot satisfy them.
    const size_t asked = holdOnOff();
    ASSERT_NE(std::string::npos, asked) << key->log();
    Picture shot;
    // On a failure the message gives three sample pixels; the lower two lie on the rows that the
    // tests tap for OK (219) and Cancel (273).
    EXPECT_TRUE(screenShows(showsQuestion, shot))
        << std::hex << shot.at(2, 185) << " " << shot.at(5, 219) << " " << shot.at(5, 273);

    // The keys reach the UI in order: a back key that acted would close the
    // question before the tap on Cancel.
    ASSERT_EQ(0, key->input("key 104"));
    ASSERT_EQ(0, key->input("tap 120 273"));
    const size_t cancelled = key->waitLog("power_menu_cancel", asked);
    ASSERT_NE(std::string::npos, cancelled) << key->log().substr(asked);
    // The log is cut at the cancel line, because cancelling may close the overlay itself. Cutting
    // the end leaves positions unchanged, so asked still fits, and a stop found between the two
    // would be the back key's doing.
    EXPECT_EQ(0u, countOf(key->log().substr(0, cancelled), "stopPowerOffActivity", asked));
    EXPECT_TRUE(firstPageAgain(cancelled));
}

TEST_F(SystemOverlaysProgram, OkShowsTheGoodbyeScreenAndTheKeyPowersOff)
{
    // The backlight hangs when the key switches it off on the way to the
    // reboot, so the goodbye screen stays up for the screenshot.
    FullFifo backlight(board.path(kBacklight));
    ASSERT_TRUE(backlight.ready());
    ASSERT_NO_FATAL_FAILURE(startOnFirstPage());
    const size_t asked = holdOnOff();
    ASSERT_NE(std::string::npos, asked) << key->log();
    Picture shot;
    ASSERT_TRUE(screenShows(showsQuestion, shot));
    // Filled only once the question is on the screen. From here on a blocking write to the
    // backlight waits for room, so an earlier fill could hold up the key before it gets to the
    // question.
    ASSERT_TRUE(backlight.fill());
    ASSERT_EQ(0, key->input("tap 120 219"));
    ASSERT_NE(std::string::npos, key->waitLog("power_menu_ok", asked)) << key->log().substr(asked);
    EXPECT_NE(std::string::npos, key->waitLog("powerOff required", asked)) << key->log().substr(asked);
    EXPECT_TRUE(screenShows(showsGoodbye, shot)) << std::hex << shot.at(2, 2) << " " << shot.at(120, 150);
    // Has to follow the goodbye check: taking the written value out of the FIFO makes room again,
    // the key's write returns and the key can go on to its exit.
    EXPECT_EQ("0", backlight.waitWritten("0"));
    const int status = key->waitExit(30000);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    // 0x4321FEDC is Linux's reboot command for switching the power off, as opposed to a restart.
    EXPECT_TRUE(contains(board.read("/var/log/board-actions"), "reboot 0x4321FEDC"));
    EXPECT_FALSE(board.read("/factory/infoMgr.dat").empty());
    // One pop-up: the goodbye request found the overlay current.
    EXPECT_EQ(1u, countOf(key->log(), "startPowerOffActivity"));
}

TEST_F(SystemOverlaysProgram, AFlatBatteryWhileTheQuestionShowsDrawsTheGoodbyeScreenWithoutASecondPopUp)
{
    FullFifo backlight(board.path(kBacklight));
    ASSERT_TRUE(backlight.ready());
    ASSERT_NO_FATAL_FAILURE(startOnFirstPage());
    const size_t asked = holdOnOff();
    ASSERT_NE(std::string::npos, asked) << key->log();
    Picture shot;
    ASSERT_TRUE(screenShows(showsQuestion, shot));
    ASSERT_TRUE(backlight.fill());
    // Low enough to power off without a warning first; the tests below use 44 for the warning and
    // 45 for the recovery.
    board.write(kBattCapacity, "37\n");
    ASSERT_NE(std::string::npos, key->waitLog("BATT poweroff", asked, kBatteryChecksMs)) << key->log().substr(asked);
    EXPECT_TRUE(screenShows(showsGoodbye, shot)) << std::hex << shot.at(2, 2) << " " << shot.at(120, 150);
    // Releases the key's blocked backlight write. Without it the key would hang there and the wait
    // for its exit would run out.
    backlight.drain();
    const int status = key->waitExit(30000);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(1u, countOf(key->log(), "startPowerOffActivity"));
    // Nobody answered the question, so the shutdown came from the battery check alone.
    EXPECT_EQ(0u, countOf(key->log(), "power_menu_ok"));
}

// --- Key battery low --------------------------------------------------------------

TEST_F(SystemOverlaysProgram, FourLowChecksShowTheBatteryWarningAndOkClosesIt)
{
    ASSERT_NO_FATAL_FAILURE(startOnFirstPage());
    // Taken before the attribute changes, so that a reaction logged at once still lies behind this
    // position.
    const size_t from = key->log().size();
    board.write(kBattCapacity, "44\n");
    const size_t shown = page::waitLine(board.dir(), "batterylowScreen", sid("LS_BATTERYLOW_MSG"), from, kBatteryChecksMs);
    ASSERT_NE(std::string::npos, shown) << key->log().substr(from);
    EXPECT_EQ((std::vector<std::string>{"overlay_battery.png", sid("LS_BATTERYLOW"), sid("LS_BATTERYLOW_MSG")}),
              page::dumpLines(board.dir(), from, "batterylowScreen"));
    // The inner search finds where the warning starts; status bar dumps of the page before it do
    // not count, but one after it would fail the test.
    EXPECT_EQ(std::string::npos, key->log().find("statusbar: ", key->log().find("batterylow onStart", from)));
    Picture shot;
    EXPECT_TRUE(screenShows(
        [](const Picture& p) {
            return p.at(120, 45) == colour("overlay_battery.png") && p.at(5, 268) == colour("button_standard.png");
        },
        shot));

    ASSERT_EQ(0, key->input("tap 120 268"));
    const size_t ok = key->waitLog("battery_low_ok", shown);
    ASSERT_NE(std::string::npos, ok) << key->log().substr(shown);
    EXPECT_NE(std::string::npos, key->waitLog("batterylow onStop", ok));
    EXPECT_TRUE(firstPageAgain(ok));
}

TEST_F(SystemOverlaysProgram, TheBatteryWarningClosesWhenTheChargeRecoversAndWhenChargingStarts)
{
    ASSERT_NO_FATAL_FAILURE(startOnFirstPage());
    struct Case {
        const char* name;
        const char* file;
        const char* text;
    };
    // After a recovery the count starts again, so the second low spell
    // opens it again; charging leaves the capacity low.
    const Case cases[] = {{"recovered", kBattCapacity, "45\n"}, {"charging", kBattStatus, "Charging\n"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t from = key->log().size();
        board.write(kBattCapacity, "44\n");
        const size_t shown = key->waitLog("batterylow onStart", from, kBatteryChecksMs);
        ASSERT_NE(std::string::npos, shown) << key->log().substr(from);
        board.write(c.file, c.text);
        const size_t closed = key->waitLog("batterylow onStop", shown, kBatteryChecksMs);
        ASSERT_NE(std::string::npos, closed) << key->log().substr(shown);
        // A search without waiting is enough here, as the overlay's onStop has already been
        // logged.
        EXPECT_NE(std::string::npos, key->log().find("stopBatteryLowActivity", shown));
    }
}

// --- Temperature warning -------------------------------------------------------------

TEST_F(SystemOverlaysProgram, TheLowerTemperatureWarningShowsOkWhichClosesIt)
{
    ASSERT_NO_FATAL_FAILURE(startOnFirstPage());
    const size_t from = key->log().size();
    board.write(kBattTemp, "560\n");
    const size_t shown = page::waitLine(board.dir(), "temperatureScreen", sid("LS_TEMPWARM_MSG"), from, kBatteryChecksMs);
    ASSERT_NE(std::string::npos, shown) << key->log().substr(from);
    EXPECT_EQ((std::vector<std::string>{"thermo_protection_03.png", "button_standard.png", sid("LS_TEMPERATURE_OK"),
                                        sid("LS_TEMPWARM"), sid("LS_TEMPWARM_MSG")}),
              page::dumpLines(board.dir(), from, "temperatureScreen"));
    Picture shot;
    EXPECT_TRUE(screenShows([](const Picture& p) { return p.at(5, 271) == colour("button_standard.png"); }, shot));
    ASSERT_EQ(0, key->input("tap 120 271"));
    const size_t ok = key->waitLog("temperature_ok", shown);
    ASSERT_NE(std::string::npos, ok) << key->log().substr(shown);
    EXPECT_NE(std::string::npos, key->waitLog("temperature onStop", ok));
    EXPECT_TRUE(firstPageAgain(ok));
}

// Looks at every fourth pixel of rows 241 to 301, 16 rows of 60 samples, for the button's exact
// colour. That is dense enough to meet a button wherever it lies in the band, though not a thinner
// shape.
bool okInBand(const Picture& p)
{
    for (int y = 241; y < 302; y += 4) {
        for (int x = 0; x < 240; x += 4) {
            if (p.at(x, y) == colour("button_standard.png")) {
                return true;
            }
        }
    }
    return false;
}

TEST_F(SystemOverlaysProgram, OnUsbPowerTheHigherLevelReopensWithoutOkSuspendsSoonAndCoolingDownClosesIt)
{
    // On USB power the higher level does not power the key off.
    board.write(kUsbOnline, "1\n");
    ASSERT_NO_FATAL_FAILURE(startOnFirstPage());
    size_t from = key->log().size();
    board.write(kBattTemp, "560\n");
    const size_t lower = key->waitLog("temperatureScreen: " + sid("LS_TEMPWARM_MSG"), from, kBatteryChecksMs);
    ASSERT_NE(std::string::npos, lower) << key->log().substr(from);

    board.write(kBattTemp, "610\n");
    const size_t closed = key->waitLog("temperature onStop", lower, kBatteryChecksMs);
    ASSERT_NE(std::string::npos, closed) << key->log().substr(lower);
    // Both levels log the same message, so the search has to start behind the first warning's
    // onStop; from an earlier position it would find the lower level's line again.
    const size_t higher = key->waitLog("temperatureScreen: " + sid("LS_TEMPWARM_MSG"), closed);
    ASSERT_NE(std::string::npos, higher) << key->log().substr(closed);
    Picture shot;
    // The pixel that must not be 0 rules out a blank screen, which would have no button either.
    EXPECT_TRUE(screenShows([](const Picture& p) { return p.at(120, 60) != 0 && !okInBand(p); }, shot));

    // No input since the unlock: the 6 s time-out counts from the warning.
    const size_t started = key->log().rfind("temperature onStart", higher);
    const size_t request = key->waitLog("setSuspendRequired", started);
    ASSERT_NE(std::string::npos, request) << key->log().substr(started);
    const long startMs = logStampOf(key->log(), "temperature onStart", started);
    const long requestMs = logStampOf(key->log(), "setSuspendRequired", started);
    // Both times are the key's own log stamps, so a slow test process does not distort them. A
    // start at 20000 and a request at 26100 give 6100, which passes; 5499 would be too early and
    // 12000 too late.
    EXPECT_GE(msBetween(startMs, requestMs), 5500);
    EXPECT_LT(msBetween(startMs, requestMs), 12000);

    // Moved forward so that a stop logged when the level changed cannot pass for the one that
    // cooling down brings.
    from = key->log().size();
    board.write(kBattTemp, "529\n");
    ASSERT_NE(std::string::npos, key->waitLog("stopTemperatureActivity", from, kBatteryChecksMs)) << key->log().substr(from);
}

}  // namespace
