// The range detail page's pictures for the screen gallery. No input of the
// key opens the page (its button on the range page stays off), so keyapp is
// brought up in this process and the page opened by the call the button
// would make, on the UI thread.
#include "event_writer.h"
#include "fade.h"
#include "gallery.h"
#include "keyapp_inproc.h"
#include "local_time.h"
#include "page_dump.h"
#include "state.h"
#include "strokes.h"
#include "ui_activity.h"
#include "ui_core_rig.h"
#include "ui_harness.h"
#include "ui_services.h"
#include "vehicle_frames.h"

#include <gtest/gtest.h>

#include <stdio.h>

#include <string>

using namespace keytest;
namespace v = keytest::vehicle;

namespace {

constexpr int kRangeState = 2;
constexpr int kDetailState = 5;
constexpr const char* kTag = "Hero31";

int uiState()
{
    int state = -1;
    uicore::onUi([&state] { state = get_current_ui_state(); });
    return state;
}

bool waitState(int state)
{
    return ui::waitUntil([state] { return uiState() == state && !isDoingUiAction(getUiControlObj()); }, 20000);
}

void send(const v::Frame& frame)
{
    const size_t from = keyapp::log().size();
    ASSERT_TRUE(keyapp::sendSection(frame));
    ASSERT_NE(std::string::npos, page::waitDump(keyapp::board(), kTag, from));
}

TEST(RangeDetailGallery, ChargingTodayAndAnotherDay)
{
    ASSERT_TRUE(keyapp::start());
    // A Wednesday at 10:00.
    ASSERT_TRUE(page::setKeyClock(keyapp::board(), localTime(2026, 6, 10, 10, 0)));
    v::Coding coding;
    coding.language = 2;
    keyapp::sendSection(v::coding(coding));
    v::Config config;
    config.motorType = 9;
    config.vehicleType = 75;
    keyapp::sendSection(v::config(config));
    keyinput::EventWriter writer;
    ASSERT_TRUE(writer.ok()) << writer.error();
    const auto input = [&writer](const std::string& args) {
        int x1, y1, x2, y2;
        if (sscanf(args.c_str(), "drag %d %d %d %d", &x1, &y1, &x2, &y2) == 4) {
            return writer.drag(x1, y1, x2, y2);
        }
        return sscanf(args.c_str(), "tap %d %d", &x1, &y1) == 2 ? writer.tap(x1, y1) : 1;
    };
    ASSERT_TRUE(page::goToMainPage(keyapp::board(), input, kRangeState));
    // A swipe the key dropped while it was busy is made again.
    for (int attempt = 0; attempt < 10 && !waitState(kRangeState); ++attempt) {
        const int state = uiState();
        ASSERT_EQ(0, state == UI_STATE_LOCKSCREEN ? drag(writer, kUnlockStroke)
                     : state < kRangeState        ? drag(writer, kNextPageStroke)
                                                  : drag(writer, kPreviousPageStroke));
    }
    ASSERT_TRUE(waitState(kRangeState));
    const size_t from = keyapp::log().size();
    ASSERT_TRUE(uicore::onUi([] { fadeInSubhero(getUiControlObj(), kDetailState); }));
    ASSERT_TRUE(waitState(kDetailState));
    ASSERT_NE(std::string::npos, page::waitDump(keyapp::board(), kTag, from));

    v::Range range;
    range.range = 300;
    range.electricRange = 40;
    range.fuel = 30;
    range.chargingMode = 1;
    range.chargingState = 2;
    range.remainingMinutes = 90;
    range.soc = 120;
    ASSERT_NO_FATAL_FAILURE(send(v::range(range)));
    EXPECT_TRUE(gallery::addScreen({"status-rangedetail-charging", kDetailState,
                                    "300 km: 260 km of fuel and 40 km electric, charging until 11:30"}));
    range.remainingMinutes = 1500;
    ASSERT_NO_FATAL_FAILURE(send(v::range(range)));
    EXPECT_TRUE(gallery::addScreen({"status-rangedetail-another-day", kDetailState,
                                    "Charging until tomorrow, 11:00: the weekday beside the date arrow"}));
}

}  // namespace
