// The system overlays' pictures for the screen gallery, from the keyapp
// program beside mcusim: the power-off question over the first page and the
// goodbye screen after OK, the key-battery-low warning and both temperature
// warnings, each opened by its real cause.
#include "full_fifo.h"
#include "gallery.h"
#include "overlay_fixture.h"
#include "page_dump.h"
#include "standin_texts.h"

#include <gtest/gtest.h>

#include <string>

using namespace keytest;

namespace {

constexpr int kTemperatureState = 31;
constexpr int kBatteryLowState = 32;
constexpr int kPowerOffState = 33;

class StatusOverlaysGallery : public OverlayFixture {
protected:
    // The shows function decides from the pixels whether the wanted overlay is up, and a picture
    // that fails it does not reach the gallery.
    void shoot(const gallery::Shot& shot, const std::function<bool(const Picture&)>& shows)
    {
        const std::string file = "/tmp/" + shot.name + ".png";
        Picture picture;
        ASSERT_TRUE(screenShows(shows, picture, file)) << shot.name;
        EXPECT_TRUE(gallery::add(shot, board.path(file)));
    }

    // Waits for the line with the warning's message in the dump of the page named by tag, and
    // gives its position or npos. The long limit is needed because the key acts on its battery
    // values only at its periodic checks.
    size_t waitWarning(const char* tag, const char* messageTag, size_t from)
    {
        return page::waitLine(board.dir(), tag, standin::standInSid(messageTag), from, kBatteryChecksMs);
    }
};

TEST_F(StatusOverlaysGallery, ThePowerOffQuestionAndTheGoodbyeScreen)
{
    // The FIFO takes the place of the backlight file and has to be there before the key starts. It
    // is filled only after the question has been shown, so that the key can write its backlight
    // normally until then.
    FullFifo backlight(board.path(kBacklight));
    ASSERT_TRUE(backlight.ready());
    ASSERT_NO_FATAL_FAILURE(startOnFirstPage());
    ASSERT_NE(std::string::npos, holdOnOff());
    ASSERT_NO_FATAL_FAILURE(shoot({"status-poweroff-question", kPowerOffState,
                                   "The on/off key held 4 s on a page: switch the key off?"},
                                  showsQuestion));
    // Filled before the tap on OK: a write to a full FIFO blocks, so the key is held on its way to
    // power-off and the goodbye screen stays long enough for the picture.
    ASSERT_TRUE(backlight.fill());
    ASSERT_EQ(0, key->input("tap 120 219"));
    ASSERT_NO_FATAL_FAILURE(shoot({"status-poweroff-goodbye", kPowerOffState,
                                   "After OK: the goodbye screen while the key powers off"},
                                  showsGoodbye));
    // Emptying the FIFO lets the blocked write finish, so the key can go on powering off.
    backlight.drain();
}

TEST_F(StatusOverlaysGallery, TheKeyBatteryLowWarning)
{
    ASSERT_NO_FATAL_FAILURE(startOnFirstPage());
    // Noted before the capacity changes, so that only a warning caused by the 44 % is found.
    const size_t from = key->log().size();
    board.write(kBattCapacity, "44\n");
    ASSERT_NE(std::string::npos, waitWarning("batterylowScreen", "LS_BATTERYLOW_MSG", from));
    ASSERT_NO_FATAL_FAILURE(shoot({"status-batterylow-warning", kBatteryLowState,
                                   "The key's battery at 44 % for four checks, not charging"},
                                  [](const Picture& p) {
                                      return p.at(120, 45) == pictureColour("overlay_battery.png");
                                  }));
}

TEST_F(StatusOverlaysGallery, TheTwoTemperatureWarnings)
{
    // On USB power the higher level does not power the key off.
    board.write(kUsbOnline, "1\n");
    ASSERT_NO_FATAL_FAILURE(startOnFirstPage());
    size_t from = key->log().size();
    // The file holds tenths of a degree: 560 is 56.0 degrees, and the 610 below is 61.0.
    board.write(kBattTemp, "560\n");
    ASSERT_NE(std::string::npos, waitWarning("temperatureScreen", "LS_TEMPWARM_MSG", from));
    const uint32_t button = pictureColour("button_standard.png");
    ASSERT_NO_FATAL_FAILURE(shoot({"status-temperature-lower", kTemperatureState,
                                   "The key's battery at 56.0 degrees: the warning with OK"},
                                  [button](const Picture& p) { return p.at(5, 271) == button; }));
    // Both levels use the same message, so the position is moved past the first warning. Its
    // onStop is awaited before the second one's message is looked for.
    from = key->log().size();
    board.write(kBattTemp, "610\n");
    ASSERT_NE(std::string::npos, key->waitLog("temperature onStop", from, kBatteryChecksMs));
    ASSERT_NE(std::string::npos, waitWarning("temperatureScreen", "LS_TEMPWARM_MSG", from));
    // The same pixel is tested the other way round: it must not have the button's colour. That
    // alone would fit many screens, so the wait for the warning's message above has to come first.
    ASSERT_NO_FATAL_FAILURE(shoot({"status-temperature-higher", kTemperatureState,
                                   "At 61.0 degrees on USB power: no OK, the key suspends 6 s after the last input"},
                                  [button](const Picture& p) { return p.at(5, 271) != button; }));
}

}  // namespace
