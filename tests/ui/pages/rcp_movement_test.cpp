// The parking movement screen as a person and the vehicle use it: keyapp
// and mcusim as children on a board, the finger through keyinput, the
// vehicle's status through mcusim's control socket, the codes read back
// from mcusim's frame log. Every way the key stops following the finger
// puts a stop on the wire, and no move code follows it.
#include "parking_fixture.h"
#include "keyapp_process.h"
#include "mcu_control.h"
#include "page_dump.h"
#include "standin_images.h"
#include "vehicle_frames.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace keytest;

namespace {

constexpr const char* kForward = "22";
constexpr const char* kBackward = "24";
constexpr const char* kStop = "20";

// The status of the movement screen: slot, front and rear symbols, text.
vehicle::Frame movement(unsigned slot, unsigned front, unsigned rear, unsigned textId = 0, unsigned stConn = 6)
{
    vehicle::RcpStatus s;
    s.slot = slot;
    s.frontSymbol = front;
    s.rearSymbol = rear;
    s.stConn = stConn;
    s.textId = textId;
    return vehicle::rcpStatus(s);
}

class Movement : public ParkingFixture {
protected:
    // Opens the parking page and enters the movement screen from the
    // splash with both directions allowed and the slot shown.
    void enter()
    {
        const size_t opened = openDetail();
        ASSERT_NE(std::string::npos, waitState(1, opened)) << key->log();
        const size_t sent = key->log().size();
        ASSERT_TRUE(sendSection(movement(2, 4, 4)));
        ASSERT_NE(std::string::npos, waitState(6, sent)) << key->log().substr(sent);
        ASSERT_NE(std::string::npos, key->waitLog("Hero51_state5: rcp_state5_vehicle_004.png y:99", sent));
        entered = sent;
    }

    // The codes sent since mark.
    std::vector<std::string> codesSince(size_t mark)
    {
        const std::vector<std::string> all = buttonCodes();
        return std::vector<std::string>(all.begin() + static_cast<long>(std::min(mark, all.size())), all.end());
    }

    static size_t count(const std::vector<std::string>& codes, const char* code)
    {
        return static_cast<size_t>(std::count(codes.begin(), codes.end(), code));
    }

    // Waits until a code went out since mark.
    bool waitCode(size_t mark, const char* code, int timeoutMs = 10000)
    {
        return waitFor([&] { return count(codesSince(mark), code) > 0; }, timeoutMs);
    }

    // Holds the finger down at (x, y) until its move code is on the wire.
    void hold(int x, int y, const char* code)
    {
        const size_t mark = buttonCodes().size();
        ASSERT_EQ(0, key->input("down " + std::to_string(x) + " " + std::to_string(y)));
        ASSERT_TRUE(waitCode(mark, code)) << frameLog();
    }

    // Nothing but stops went out since mark, and at least one.
    void expectStopsOnly(size_t mark)
    {
        const std::vector<std::string> codes = codesSince(mark);
        EXPECT_LT(0u, count(codes, kStop)) << frameLog();
        EXPECT_EQ(0u, count(codes, kForward) + count(codes, kBackward)) << frameLog();
    }

    size_t entered = 0;
};

}  // namespace

TEST_F(Movement, APressMovesOnceAndTheLiftStops)
{
    ASSERT_NO_FATAL_FAILURE(toParkingMain());
    ASSERT_NO_FATAL_FAILURE(enter());
    const long after = logStampOf(key->log(), "Next State will be: 0x06", entered) -
                       logStampOf(key->log(), "New State received, to change next state", entered);
    EXPECT_GE(after, 740);
    Picture shot;
    ASSERT_TRUE(key->screenshot("rest.png", shot));
    EXPECT_EQ(standin::colourOf("rcp_state5_vehicle_004.png") & 0xFFFFFF, shot.at(120, 120));

    struct Case {
        int x, y;
        const char* code;
        int carY;
        const char* drive;
    };
    const Case cases[] = {{120, 50, kForward, 59, "rcp_state5_arrow_front_drive.png"},
                          {120, 290, kBackward, 139, "rcp_state5_arrow_back_drive.png"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        const size_t mark = buttonCodes().size();
        ASSERT_NO_FATAL_FAILURE(hold(c.x, c.y, c.code));
        ASSERT_TRUE(key->screenshot("moving.png", shot));
        EXPECT_EQ(standin::colourOf("rcp_state5_vehicle_004.png") & 0xFFFFFF, shot.at(120, c.carY + 2));
        EXPECT_EQ(standin::colourOf(c.drive) & 0xFFFFFF, shot.at(10, c.y));
        // A move back to the touch-down point sends nothing.
        ASSERT_EQ(0, key->input("move " + std::to_string(c.x) + " " + std::to_string(c.y)));
        const size_t lift = key->log().size();
        ASSERT_EQ(0, key->input("up"));
        // onMouse's stop, its second for the latched code, the button's.
        ASSERT_TRUE(waitFor([&] { return count(codesSince(mark), kStop) >= 3; })) << frameLog();
        const std::vector<std::string> codes = codesSince(mark);
        EXPECT_EQ(1u, count(codes, c.code)) << frameLog();
        EXPECT_EQ(c.code, codes.front());
        ASSERT_TRUE(key->screenshot("lifted.png", shot));
        EXPECT_EQ(standin::colourOf("rcp_state5_vehicle_004.png") & 0xFFFFFF, shot.at(120, 120));
        EXPECT_NE(standin::colourOf(c.drive) & 0xFFFFFF, shot.at(10, c.y));
    }
}
