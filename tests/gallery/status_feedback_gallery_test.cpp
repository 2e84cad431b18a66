// The command feedback overlay and the charging screen for the screen
// gallery, from the keyapp program beside mcusim: a command that did not
// reach the vehicle, and a key started on its charger, turning and in soft
// suspend.
#include "gallery.h"
#include "overlay_fixture.h"

#include <gtest/gtest.h>

#include <stdio.h>

#include <string>

using namespace keytest;

namespace {

constexpr int kFeedbackState = 34;

class StatusFeedbackGallery : public OverlayFixture {
protected:
    // The shows function judges a picture by one pixel and so tells whether the wanted screen is
    // up; only a picture that passes goes to the gallery. screenShows() takes the path as the
    // key's board knows it, gallery::add the full one from board.path().
    void shoot(const gallery::Shot& shot, const std::function<bool(const Picture&)>& shows)
    {
        const std::string file = "/tmp/" + shot.name + ".png";
        Picture picture;
        ASSERT_TRUE(screenShows(shows, picture, file)) << shot.name;
        EXPECT_TRUE(gallery::add(shot, board.path(file)));
    }
};

TEST_F(StatusFeedbackGallery, ACommandOutOfRange)
{
    ASSERT_NO_FATAL_FAILURE(startOnFirstPage());
    const size_t from = key->log().size();
    // The last two bytes are the acknowledgement and the command: 00 means that the vehicle did
    // not acknowledge, 02 is lock. The same command with an acknowledgement would not open this
    // overlay.
    ASSERT_TRUE(mcuLine("frame 0x65 1 00 00 02"));
    ASSERT_NE(std::string::npos, key->waitLog("feedbackScreen: vehicle_out_of_range_04.png", from));
    const uint32_t picture = pictureColour("vehicle_out_of_range_04.png");
    ASSERT_NO_FATAL_FAILURE(shoot({"status-feedback-outofrange", kFeedbackState,
                                   "A lock command the vehicle did not acknowledge: out of range, for 5 s"},
                                  [picture](const Picture& p) { return p.at(120, 5) == picture; }));
}

TEST_F(StatusFeedbackGallery, TheChargingScreen)
{
    // Both files are written before start(), because the charging screen is wanted from a key that
    // already finds itself on the charger.
    board.write(kBattStatus, "Charging\n");
    board.write(kUsbOnline, "1\n");
    ASSERT_NO_FATAL_FAILURE(start());
    // The count runs from 0, so count:1 is the second frame, the picture numbered 02 whose colour
    // is looked for below.
    ASSERT_NE(std::string::npos, key->waitLog("prev:0, count:1", 0, kSlowMs));
    const uint32_t second = pictureColour("keybattery_charging_large_02.png");
    ASSERT_NO_FATAL_FAILURE(shoot({"status-chargingscreen-animating", gallery::kNoUiState,
                                   "Started on the charger: the key battery's frames turn once a second"},
                                  [second](const Picture& p) { return p.at(120, 160) == second; }));
    ASSERT_NE(std::string::npos, key->waitLog("onEnterSoftSuspendCharging", 0, kSlowMs));
    // The same pixel that showed the battery frame must now show the background, which proves that
    // the frames are gone and not merely standing still.
    const uint32_t background = pictureColour("background_overlay.png");
    ASSERT_NO_FATAL_FAILURE(shoot({"status-chargingscreen-stopped", gallery::kNoUiState,
                                   "15 s later the display goes off and the frames are hidden"},
                                  [background](const Picture& p) { return p.at(120, 160) == background; }));
}

}  // namespace
