// The supervisor's parking stop when the UI thread hangs while the finger
// holds the forward arrow, on keyapp's own pages in the test's process: on
// the key's processor too, where the stop must take the link's next attempt.
#include "rcp_run_fixture.h"

#include <lite/event_loop.h>
#include <gtest/gtest.h>

using namespace rcprun;

// The UI thread hangs while the finger holds the forward arrow and the MCU
// acknowledges nothing, so the move is in its attempts: the supervisor's
// stop takes the next attempt, and the move never goes out after it.
TEST(ParkingRun, AHungUiThreadWithAcksMissingGivesUpTheMove)
{
    ASSERT_NO_FATAL_FAILURE(startOnFirstPage());
    ASSERT_NO_FATAL_FAILURE(enterMovement());
    keyinput::EventWriter finger;
    ASSERT_TRUE(finger.ok()) << finger.error();
    keyapp::mcu().setAckFault(mcusim::AckFault::Missing);
    const size_t codes = keyapp::parkingCodes().size();
    ASSERT_EQ(0, finger.touchDown(120, 50));
    ASSERT_TRUE(keyapp::waitParkingCode(0x22, codes)) << keyapp::log();
    const size_t from = keyapp::log().size();
    const int64_t hung = mcusim::monotonicNs();
    lite_enqueue_window_timeout(0, hangUiThread, 0, nullptr);
    ASSERT_TRUE(ui::waitUntil([] { return hanging.load(); }));
    ASSERT_NE(std::string::npos, keyapp::waitLog("is dead", from));
    // At or after the supervisor's report: the time a stop may take from it
    // is at least what is measured from here.
    const int64_t reported = mcusim::monotonicNs();
    ASSERT_TRUE(keyapp::waitParkingCode(0x20, codes, 3000)) << keyapp::log().substr(from);
    // The move's eight seconds of attempts would show within these.
    ASSERT_TRUE(ui::waitUntil([] { return !hanging.load(); }, 10000));
    std::vector<mcusim::KeyFrame> sent;
    for (const mcusim::KeyFrame& f : keyapp::mcu().framesReceived()) {
        if (f.id() == 0xF5 && !f.payload().empty() && f.atNs > hung) {
            sent.push_back(f);
        }
    }
    const auto stop = std::find_if(sent.begin(), sent.end(), [](const mcusim::KeyFrame& f) { return f.payload()[0] == 0x20; });
    ASSERT_NE(sent.end(), stop);
    // Not the rest of the move's acknowledgement wait and pause.
    EXPECT_LT(stop->atNs - reported, 600000000LL);
    for (auto f = stop; f != sent.end(); ++f) {
        EXPECT_TRUE(f->payload()[0] != 0x22 && f->payload()[0] != 0x24) << (f->atNs - hung) / 1000000;
    }
    RecordProperty("first_stop_ms", static_cast<int>((stop->atNs - hung) / 1000000));
    RecordProperty("after_report_ms", static_cast<int>((stop->atNs - reported) / 1000000));
    keyapp::mcu().setAckFault(mcusim::AckFault::None);
    ASSERT_EQ(0, finger.touchUp());
}

// The UI thread hangs while the finger lifts off the forward arrow: the
// supervisor puts the stop on the wire at once, the move codes stay barred
// until the movement screen is entered anew. Without a move open a hang
// sends nothing.
TEST(ParkingRun, AHungUiThreadWithAMoveOpenStopsTheVehicle)
{
    ASSERT_NO_FATAL_FAILURE(startOnFirstPage());
    ASSERT_NO_FATAL_FAILURE(enterMovement());
    keyinput::EventWriter finger;
    ASSERT_TRUE(finger.ok()) << finger.error();

    size_t codes = keyapp::parkingCodes().size();
    ASSERT_EQ(0, finger.touchDown(120, 50));
    ASSERT_TRUE(keyapp::waitParkingCode(0x22, codes)) << keyapp::log();
    codes = keyapp::parkingCodes().size();
    size_t from = keyapp::log().size();
    lite_enqueue_window_timeout(0, hangUiThread, 0, nullptr);
    ASSERT_TRUE(ui::waitUntil([] { return hanging.load(); }));
    ASSERT_EQ(0, finger.touchUp());
    ASSERT_NE(std::string::npos, keyapp::waitLog("is dead", from));
    ASSERT_TRUE(keyapp::waitParkingCode(0x20, codes, 3000)) << keyapp::log().substr(from);
    // The stop came while the UI thread still hung.
    EXPECT_EQ(std::string::npos, keyapp::log().find("Send stop", from));
    ASSERT_TRUE(uicore::sync());
    // Once per hang, though the supervisor reports it at every check.
    EXPECT_EQ(1u, countOf("parking move stopped for a hung thread", from));
    // A status keeps the run; a new press on the same screen moves nothing.
    vehicle::Frame again = movementStatus(6);
    again.payload[0] = 0x30;
    ASSERT_TRUE(keyapp::sendSection(again));
    ASSERT_EQ(0, finger.touchDown(120, 50));
    ASSERT_NE(std::string::npos, keyapp::waitLog("refused after a safety stop", from));
    ASSERT_EQ(0, finger.touchUp());
    ASSERT_NE(std::string::npos, keyapp::waitLog("Send stop", keyapp::waitLog("refused after a safety stop", from)));
    // The move's own retries may precede the stop on a loaded machine (an
    // acknowledgement taken too late); after the stop no move goes out.
    const std::vector<uint8_t> after = keyapp::parkingCodes();
    const auto stop = std::find(after.begin() + static_cast<long>(std::min(codes, after.size())), after.end(), 0x20);
    ASSERT_NE(after.end(), stop);
    for (auto code = stop; code != after.end(); ++code) {
        EXPECT_TRUE(*code != 0x22 && *code != 0x24) << std::hex << int(*code);
    }

    // Entered anew, the screen moves again.
    ASSERT_TRUE(keyapp::sendSection(movementStatus(0)));
    ASSERT_TRUE(waitState(UI_STATE_RCP));
    codes = keyapp::parkingCodes().size();
    ASSERT_NO_FATAL_FAILURE(enterMovement());
    ASSERT_EQ(0, finger.touchDown(120, 50));
    ASSERT_TRUE(keyapp::waitParkingCode(0x22, codes));
    const size_t moved = keyapp::parkingCodes().size();
    ASSERT_EQ(0, finger.touchUp());
    ASSERT_TRUE(keyapp::waitParkingCode(0x20, moved));

    // At rest a hang sends nothing.
    ASSERT_TRUE(uicore::sync());
    from = keyapp::log().size();
    lite_enqueue_window_timeout(0, hangUiThread, 0, nullptr);
    ASSERT_NE(std::string::npos, keyapp::waitLog("is dead", from));
    ASSERT_TRUE(uicore::sync());
    EXPECT_EQ(0u, countOf("rcp_button(): Action", from));
    EXPECT_EQ(0u, countOf("parking move stopped for a hung thread", from));
}
