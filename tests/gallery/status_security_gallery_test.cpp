// The screen gallery of the security pages: keyapp beside mcusim as a
// person runs it, the vehicle sent as sections, the pages opened by taps.
#include "event_writer.h"
#include "gallery.h"
#include "keyapp_fixture.h"
#include "strokes.h"
#include "vehicle_frames.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace keytest;
namespace v = keytest::vehicle;

namespace {

class SecurityGallery : public KeyappFixture {
protected:
    void SetUp() override
    {
        KeyappFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(startToRun());
        coding_.language = 2;
        dwa_.alarmState = 1;
        cl_.lockState = 4;
        send();
        const size_t from = key->log().size();
        ASSERT_EQ(0, key->input(dragCommand(kUnlockStroke)));
        ASSERT_NE(std::string::npos, key->waitLog("Hero1: windowsbutton", from)) << key->log();
    }

    // The vehicle as the fields stand; the last section's dump shows it all.
    void send()
    {
        sendSection(v::coding(coding_));
        sendSection(v::dwa(dwa_));
        sendSection(v::cl(cl_));
    }

    // A tap (or key) that leads to the page of tag; waits for its dump.
    void go(const std::string& input, const std::string& tag)
    {
        const size_t from = key->log().size();
        ASSERT_EQ(0, key->input(input));
        ASSERT_NE(std::string::npos, key->waitLog(tag + ": ", from)) << input;
    }

    // Sends the vehicle and waits until the page of tag has dumped it.
    void sendAndWait(const std::string& tag)
    {
        const size_t from = key->log().size();
        send();
        ASSERT_NE(std::string::npos, key->waitLog(tag + ": ", from));
    }

    void shot(const std::string& name, int uiState, const std::string& caption)
    {
        const std::string file = board.path("/tmp/" + name + ".png");
        Picture picture;
        ASSERT_TRUE(key->screenshot(file, picture));
        EXPECT_TRUE(gallery::add({name, uiState, caption}, file));
    }

    v::Coding coding_;
    v::Dwa dwa_;
    v::Cl cl_;
};

TEST_F(SecurityGallery, SecurityPageDetailsAndAlarm)
{
    shot("status-security-secure", 0, "Locked, windows closed");

    cl_.lockState = 0;
    cl_.b7Bit[4] = 1;
    sendAndWait("Hero1");
    shot("status-security-unsecure-window", 0, "Unlocked, the driver's window open");

    go("tap 120 95", "Hero11");
    shot("status-securitydetail-three-rows", 16, "No alarm system: vehicle, doors, boot");

    cl_.lockState = 4;
    cl_.b7Bit[4] = 0;
    coding_.alarmFitted = 1;
    dwa_ = v::Dwa{0, 1, 0, 2, 3, 15, 30, 14};
    sendAndWait("Hero11");
    shot("status-securitydetail-six-rows", 16, "Alarm armed and set off: all six rows");

    go("tap 120 249", "Hero111");
    shot("status-alarminfo-sensor", 18, "The alarm of 15 March, 14:30, by the driver's door");

    dwa_.alarmState = 1;
    sendAndWait("Hero111");
    shot("status-alarminfo-fallback", 18, "The alarm withdrawn while the page shows");

    go("key 104", "Hero11");
    go("key 104", "Hero1");
    dwa_.alarmState = 0;
    sendAndWait("Hero1");
    shot("status-security-alarm", 0, "Locked with an alarm of another day");
}

// Six rows are more than the list's box holds: an upward drag shows the
// alarm system's and the sensor's rows.
TEST_F(SecurityGallery, SixRowsScrolledToTheSensor)
{
    coding_.alarmFitted = 1;
    dwa_ = v::Dwa{0, 1, 0, 2, 3, 15, 30, 14};
    sendAndWait("Hero1");
    go("tap 120 95", "Hero11");
    Picture top;
    ASSERT_TRUE(key->screenshot(board.path("/tmp/top.png"), top));
    ASSERT_EQ(0, key->input("drag 120 260 120 130"));
    // The list (y 120 to 280) has moved and comes to rest when two
    // pictures in a row agree on it.
    const auto list = [](const Picture& p) {
        return std::vector<uint32_t>(p.pixels.begin() + 120 * p.width, p.pixels.begin() + 280 * p.width);
    };
    const std::string file = board.path("/tmp/scrolled.png");
    std::vector<uint32_t> last = list(top);
    EXPECT_TRUE(waitFor([&] {
        Picture now;
        if (!key->screenshot(file, now) || now.height < 280) {
            return false;
        }
        const std::vector<uint32_t> shown = list(now);
        const bool still = shown == last && shown != list(top);
        last = shown;
        return still;
    }));
    EXPECT_TRUE(gallery::add(
        {"status-securitydetail-six-rows-scrolled", 16, "All six rows scrolled up: alarm system and sensor"}, file));
}

TEST_F(SecurityGallery, WindowsAndSunroof)
{
    cl_.sunroof = 2;
    cl_.b7Bit[6] = 1;
    sendAndWait("Hero1");
    go("tap 120 141", "Hero12");
    shot("status-windows-sunroof-open", 17, "A window and the sunroof open");

    // Three taps within the second, from one writer: three keyinput runs
    // may take longer on a busy machine.
    keyinput::EventWriter writer(board.path("/dev/input/event1"));
    ASSERT_TRUE(writer.ok()) << writer.error();
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(0, writer.tap(40, 74));
    }
    // The version line in blue-grey under the rows.
    const std::string file = board.path("/tmp/version.png");
    EXPECT_TRUE(waitFor([this, &file] {
        Picture picture;
        if (!key->screenshot(file, picture)) {
            return false;
        }
        for (int y = 256; y < 286; ++y) {
            for (int x = 30; x < 210; ++x) {
                const uint32_t p = picture.at(x, y);
                if ((p & 0xFF) > 150 && ((p >> 16) & 0xFF) < 190 && (p & 0xFF) - ((p >> 16) & 0xFF) > 20) {
                    return true;
                }
            }
        }
        return false;
    }));
    shot("status-windows-version", 17, "Three quick taps on the picture: the key's version");
}

}  // namespace
