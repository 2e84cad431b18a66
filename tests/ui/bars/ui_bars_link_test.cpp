// The status bar beside the MCU link, as keyapp runs them: the MCU simulator
// in this process, the link, the info manager with its checks reading the
// board's battery, and the UI with the real bars. A locking frame from the
// vehicle turns the lock icon; a charging key reports its battery to the MCU
// on every 31st frame of the charging animation.
#include "bars_view.h"
#include "im_init.h"
#include "infomanager_fixture.h"
#include "key_root.h"
#include "mcu_simulator.h"
#include "qas_message.h"
#include "standin_images.h"
#include "ui_activity.h"
#include "ui_core_rig.h"
#include "ui_harness.h"
#include "ui_services.h"

#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

using namespace keytest;
using namespace keytest::bars;

namespace {

constexpr uint16_t kLockingMsg = 0x06;
constexpr uint16_t kKeyBatteryMsg = 0xAA;
constexpr uint8_t kDataType = 1;
// The lock icon's middle on the screen (the status window stands at 0, 0).
constexpr int kLockX = 2 + 22, kLockY = 1 + 12;

mcusim::McuSimulator* mcu;

void writeAttribute(const char* path, const char* value)
{
    FILE* f = fopen(keyroot::resolve(path).c_str(), "w");
    ASSERT_NE(nullptr, f) << path;
    fputs(value, f);
    fclose(f);
}

std::string statusImage(int i)
{
    std::string name;
    EXPECT_TRUE(uicore::onUi([&] { name = imageName(child(getStatusWindow(), i)); }));
    return name;
}

std::vector<mcusim::KeyFrame> framesWithId(uint16_t id)
{
    std::vector<mcusim::KeyFrame> out;
    for (const mcusim::KeyFrame& f : mcusim::withoutRetries(mcu->framesReceived())) {
        if (f.id() == id) {
            out.push_back(f);
        }
    }
    return out;
}

void bringUp()
{
    ASSERT_EQ(0, set_current_lang_by_id(2));
    // Lives as long as the process: the link's threads use it to the end.
    mcu = new mcusim::McuSimulator(getenv("KEY_ROOT"));
    ASSERT_EQ(0, mcu->start());
    install_linux_api();
    ASSERT_EQ(0, qas_spi_init());
    ASSERT_TRUE(mcu->waitForKey(3000));
    ASSERT_EQ(0, initInfoManager());
    uicore::BringUp how;
    how.parking = false;
    how.recordBars = false;
    ASSERT_TRUE(uicore::bringUp(how));
    ASSERT_TRUE(uicore::waitCreatorDone());
}

// The info manager's checks run to the end of the process: each case runs
// in a process of its own that ends without tearing the toolkit down under
// them.
void onTheLink(const std::function<void()>& body)
{
    imtest::inFreshProcess([&body] {
        bringUp();
        if (!::testing::Test::HasFatalFailure()) {
            body();
        }
    });
}

TEST(StatusBarOnTheLink, LockIconFollowsTheVehiclesLockingFrames)
{
    onTheLink([] {
        struct Case {
            const char* what;
            uint8_t lockState;  // byte 3 of the frame: 0x20 locked, 0x10 unlocked
            const char* icon;
        };
        const Case cases[] = {
            {"locked and closed", 0x20, "vehicle_locked_01.png"},
            {"unlocked", 0x10, "vehicle_unlocked_01.png"},
            {"locked again", 0x20, "vehicle_locked_01.png"},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            ASSERT_EQ(0, mcu->sendFrame(kLockingMsg, kDataType, {0, 0, 0, c.lockState, 0, 0, 0, 0}));
            EXPECT_TRUE(ui::waitUntil([&] { return statusImage(kStatusLock) == c.icon; }))
                << "icon " << statusImage(kStatusLock);
            const uint32_t colour = standin::colourOf(c.icon);
            EXPECT_TRUE(ui::waitUntil([&] { return ui::pixel(kLockX, kLockY) == colour; })) << "on the screen";
        }
    });
}

TEST(StatusBarOnTheLink, ChargingKeyReportsItsBatteryEvery31stFrame)
{
    onTheLink([] {
        // The gauge reads more than a byte of percent can say: the report caps
        // both values at 100.
        writeAttribute("/sys/class/power_supply/bq27500-0/capacity", "150\n");
        writeAttribute("/sys/class/power_supply/bq27500-0/soh", "99\n");
        ASSERT_EQ(std::string::npos, statusImage(kStatusBattery).find("charging")) << "not charging at the start";
        mcu->clearFramesReceived();

        // Plugged in: the battery check sees the charger and the animation starts.
        writeAttribute("/sys/class/power_supply/usb/online", "1\n");
        writeAttribute("/sys/class/power_supply/bq27500-0/status", "Charging\n");
        ASSERT_TRUE(
            ui::waitUntil([] { return statusImage(kStatusBattery) == "keybattery_charging_01.png"; }, 20000));
        const auto firstFrame = std::chrono::steady_clock::now();
        EXPECT_TRUE(ui::waitUntil([] { return statusImage(kStatusBattery) == "keybattery_charging_02.png"; }))
            << "one frame a second";
        EXPECT_TRUE(framesWithId(kKeyBatteryMsg).empty()) << "nothing at the first frames";

        // Every frame lasts a second: the report comes after 31 of them.
        ASSERT_TRUE(mcu->waitForFrameWithId(kKeyBatteryMsg, 90000));
        const auto reported = std::chrono::steady_clock::now();
        EXPECT_GE(reported - firstFrame, std::chrono::seconds(30));
        const std::vector<mcusim::KeyFrame> reports = framesWithId(kKeyBatteryMsg);
        ASSERT_EQ(1u, reports.size()) << "one report for the 31 frames";
        // length, alive counter, id, type, state of charge, state of health, CRC.
        const std::vector<uint8_t>& b = reports[0].bytes;
        ASSERT_EQ(8u, b.size());
        EXPECT_EQ(0x02, b[0]);
        EXPECT_EQ(0x00, b[2]);
        EXPECT_EQ(0xAA, b[3]);
        EXPECT_EQ(0x01, b[4]);
        EXPECT_EQ(100, b[5]) << "capacity 150 is sent as 100";
        EXPECT_EQ(99, b[6]);
        EXPECT_EQ(mcusim::linkCrc8(b.data(), 7), b[7]);

        writeAttribute("/sys/class/power_supply/bq27500-0/status", "Discharging\n");
        writeAttribute("/sys/class/power_supply/bq27500-0/capacity", "78\n");
        EXPECT_TRUE(ui::waitUntil([] { return statusImage(kStatusBattery) == "keybattery_07.png"; }, 20000));
        writeAttribute("/sys/class/power_supply/usb/online", "0\n");
    });
}

}  // namespace
