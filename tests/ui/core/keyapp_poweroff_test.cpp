// Powering off keyapp brought up by its own start-up, each run in a child
// that the recorded reboot ends: the remote-parking page tells the vehicle
// it is left before the key goes off (and the link, held for the parking
// page, sends no state notice), with a move still open the stop first; from
// any other page the MCU hears of the power-off.
#include "keyapp_inproc.h"
#include "keyapp_process.h"
#include "qas_message.h"
#include "statehandler.h"
#include "temp_board.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

using namespace keytest;

namespace {

constexpr int kRcpButton = 0xF5;
constexpr int kStateNotice = 0xA5;

bool contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

TEST(KeyappPowerOff, OnTheParkingPageTheVehicleHearsItIsLeftBeforeTheRecordedReboot)
{
    struct Case {
        const char* name;
        bool parkingPage;
        // A finger holds the forward arrow.
        bool moving;
        std::vector<std::string> rcpFrames;
        // While the parking page shows, the link sends no state notice.
        bool powerOffNotice;
    };
    const Case cases[] = {
        {"parking page", true, false, {"01"}, false},
        {"parking page, moving", true, true, {"22", "20", "01"}, false},
        {"another page", false, false, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempBoard board;
        const int status = keyapp::inChild([&c] {
            ASSERT_TRUE(keyapp::start());
            if (c.parkingPage) {
                // As the parking page says while it shows.
                isRCPheroPage(1);
            }
            if (c.moving) {
                // As the movement screen sends it while the finger holds
                // the forward arrow; on the wire before the power-off, since
                // a stop queued behind a move not yet sent takes its place.
                rcp_button(0x22);
                ASSERT_TRUE(keyapp::waitParkingCode(0x22, 0, 10000));
            }
            get_statehandler()->setPowerOffRequired();
            std::this_thread::sleep_for(std::chrono::seconds(60));
            ADD_FAILURE() << "the key did not power off";
        });
        ASSERT_TRUE(WIFEXITED(status)) << status;
        EXPECT_EQ(0, WEXITSTATUS(status));
        const std::string log = board.read("/tmp/keyapp.log");
        EXPECT_TRUE(contains(log, "powerOff required")) << log;
        EXPECT_TRUE(contains(log, "changing lifecycle state: 6 -> 1")) << log;
        EXPECT_EQ(c.parkingPage, contains(log, "poweroff in RCP")) << log;
        EXPECT_TRUE(contains(log, "Battery Info before power off capacity=")) << log;
        EXPECT_TRUE(contains(board.read("/var/log/board-actions"), "reboot 0x4321FEDC"));
        const std::string frames = board.read("/var/log/mcusim.log");
        EXPECT_EQ(c.rcpFrames, keyFrames(frames, kRcpButton)) << frames;
        const std::vector<std::string> notices = keyFrames(frames, kStateNotice);
        EXPECT_EQ(c.powerOffNotice, std::find(notices.begin(), notices.end(), "01") != notices.end()) << frames;
    }
}

}  // namespace
