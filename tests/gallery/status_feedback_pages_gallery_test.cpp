// The command feedback overlay's pictures of acknowledged commands and the
// vehicle image overlay for the screen gallery, on keyapp's own pages in the
// test's process: no input reaches them (the overlay opens only for a
// command the vehicle did not acknowledge, and nothing opens the vehicle
// image), so the events are sent as their senders send them.
#include "gallery.h"
#include "keyapp_inproc.h"
#include "pages.h"
#include "screenshot_png.h"
#include "state.h"
#include "ui_activity.h"
#include "ui_core_rig.h"
#include "ui_harness.h"
#include "ui_services.h"
#include "vehicle_frames.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

using namespace keytest;

namespace {

constexpr int kFeedbackState = 34;
constexpr int kVehicleImageState = 35;
// Event numbers handed straight to the activities' onEvent(), so they have to match the ones the
// pages handle.
constexpr int kEventRefresh = 12;
constexpr int kEventShowImage = 24;

// Sends one key command as the MCU would: hardKey(0x80, 0x03) puts 00 80 03 into the frame, 0x80
// for acknowledged and 0x03 for the commands. The log position is noted first, as each command
// logs the same line, and the sync lets the UI thread catch up before the caller goes on.
void hardKey(uint8_t acknowledged, uint8_t commands)
{
    const size_t from = keyapp::log().size();
    ASSERT_EQ(0, keyapp::mcu().sendFrame(0x65, 1, {0x00, acknowledged, commands}));
    ASSERT_NE(std::string::npos, keyapp::waitLog("startFeedbackActivity", from));
    ASSERT_TRUE(uicore::sync());
}

void startWithFeedback()
{
    ASSERT_TRUE(keyapp::start());
    // An unacknowledged lock, because that is what opens the overlay; the acknowledged commands of
    // the tests need it open already.
    ASSERT_NO_FATAL_FAILURE(hardKey(0x00, 0x02));
    ASSERT_TRUE(ui::waitUntil([] {
        // The state is read on the UI thread. Starting from -1, a call that does not run counts as
        // not there yet and the wait goes on.
        int state = -1;
        uicore::onUi([&state] { state = get_current_ui_state(); });
        return state == kFeedbackState;
    }));
}

// Needs startWithFeedback() first. An acknowledged command does not open the overlay, so the open
// one is sent the refresh event to draw the new command, and the sync comes before the picture so
// that the drawing is done.
void shootCommand(uint8_t commands, const gallery::Shot& shot)
{
    ASSERT_NO_FATAL_FAILURE(hardKey(0x80, commands));
    ASSERT_TRUE(uicore::onUi([] { feedbackAct.onEvent(kEventRefresh, nullptr); }));
    ASSERT_TRUE(uicore::sync());
    EXPECT_TRUE(gallery::addScreen(shot));
}

TEST(StatusFeedbackPagesGallery, TheAcknowledgedCommandsOfAUsKey)
{
    ASSERT_NO_FATAL_FAILURE(startWithFeedback());
    // 0x03 is 0x01 and 0x02 together, unlock and lock in one frame; the picture shows which of
    // them the overlay prefers.
    ASSERT_NO_FATAL_FAILURE(shootCommand(0x03, {"status-feedback-unlocked", kFeedbackState,
                                                "Unlock acknowledged by the vehicle (unlock wins over lock)"}));
    ASSERT_NO_FATAL_FAILURE(shootCommand(0x02, {"status-feedback-locked", kFeedbackState, "Lock acknowledged"}));
    ASSERT_NO_FATAL_FAILURE(shootCommand(0x04, {"status-feedback-trunk", kFeedbackState, "Trunk acknowledged"}));
    ASSERT_NO_FATAL_FAILURE(
        shootCommand(0x08, {"status-feedback-panic", kFeedbackState, "Panic acknowledged, on a US-region key"}));
}

TEST(StatusFeedbackPagesGallery, APanicOutsideTheUs)
{
    // Written before the start, so that the key comes up outside the US region. The temporary
    // stream closes at the end of the statement, which puts the text into the file in time. The
    // command is the same 0x08 as in the US test, so the region alone makes the other picture.
    std::ofstream(keyapp::boardPath("/sys/class/power_supply/bq27500-0/sku_id"), std::ios::trunc) << "ABC-5\n";
    ASSERT_NO_FATAL_FAILURE(startWithFeedback());
    ASSERT_NO_FATAL_FAILURE(
        shootCommand(0x08, {"status-feedback-diamond", kFeedbackState, "Panic acknowledged, outside the US"}));
}

TEST(StatusFeedbackPagesGallery, TheVehicleImageWindow)
{
    ASSERT_TRUE(keyapp::start());
    vehicle::Config config;
    config.vehicleType = 82;
    ASSERT_TRUE(keyapp::sendSection(vehicle::config(config)));
    // Create, start and event run in this order within one call on the UI thread, so no other UI
    // work comes between them. The vehicle type was sent before, as the picture depends on it.
    ASSERT_TRUE(uicore::onUi([] {
        createVehicleImgActivity();
        startVehicleImgActivity();
        vehicleimgAct.onEvent(kEventShowImage, nullptr);
    }));
    // The lower half of the window's own surface, where the picture lies.
    std::string rgb;
    ASSERT_TRUE(uicore::onUi([&rgb] {
        IDirectFBSurface* surface = vehicleimgAct.window->surface;
        void* data = nullptr;
        int pitch = 0;
        // A failed lock leaves rgb empty, and the size check after the call then fails the test:
        // 240 x 320 pixels of 3 bytes make 230400.
        if (surface->Lock(surface, DSLF_READ, &data, &pitch) != DFB_OK) {
            return;
        }
        for (int y = 320; y < 640; ++y) {
            // The pitch counts bytes, so the row is found through a char pointer before it is read
            // as 32-bit pixels. A pixel 0xFF112233 gives the bytes 11 22 33: red, green, blue,
            // with the top byte dropped.
            const uint32_t* row = reinterpret_cast<const uint32_t*>(static_cast<const char*>(data) + y * pitch);
            for (int x = 0; x < 240; ++x) {
                rgb += static_cast<char>(row[x] >> 16 & 0xFF);
                rgb += static_cast<char>(row[x] >> 8 & 0xFF);
                rgb += static_cast<char>(row[x] & 0xFF);
            }
        }
        surface->Unlock(surface);
    }));
    ASSERT_EQ(240u * 320u * 3u, rgb.size());
    const std::string file = keyapp::boardPath("/tmp/vehicleimage.png");
    ASSERT_EQ(0, keyinput::writePng(file, 240, 320, rgb));
    EXPECT_TRUE(gallery::add({"status-vehicleimage-window", kVehicleImageState,
                              "Vehicle type 82: the picture in the lower part of the window (never shown by itself)"},
                             file));
}

}  // namespace
