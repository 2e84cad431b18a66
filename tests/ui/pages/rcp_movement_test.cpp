// The parking movement screen as a person and the vehicle use it: keyapp
// and mcusim as children on a board, the finger through keyinput, the
// vehicle's status through mcusim's control socket, the codes read back
// from mcusim's frame log. Every way the key stops following the finger
// puts a stop on the wire, and no move code follows it.
#include "movement_fixture.h"
#include "page_dump.h"
#include "standin_images.h"
#include "standin_texts.h"
#include "vehicle_frames.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using namespace keytest;

TEST_F(Movement, APressMovesOnceAndTheLiftStops)
{
    ASSERT_NO_FATAL_FAILURE(toParkingMain());
    ASSERT_NO_FATAL_FAILURE(enter());
    keepStatus();
    const long after = msBetween(logStampOf(key->log(), "New State received, to change next state", entered),
                                 logStampOf(key->log(), "Next State will be: 0x06", entered));
    EXPECT_GE(after, 740);
    EXPECT_TRUE(waitPixel(120, 120, standin::colourOf("rcp_state5_vehicle_004.png")));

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
        EXPECT_TRUE(waitPixel(120, c.carY + 2, standin::colourOf("rcp_state5_vehicle_004.png")));
        // Beside the car, below the slot.
        const int arrowY = c.y < 160 ? 100 : c.y;
        EXPECT_TRUE(waitPixel(10, arrowY, standin::colourOf(c.drive)));
        // A move back to the touch-down point sends nothing.
        ASSERT_EQ(0, key->input("move " + std::to_string(c.x) + " " + std::to_string(c.y)));
        const size_t lift = key->log().size();
        ASSERT_EQ(0, key->input("up"));
        // onMouse's stop and its second for the latched code (the stop
        // released the button, whose click then does not come).
        ASSERT_TRUE(waitFor([&] { return count(codesSince(mark), kStop) >= 2; }, kPatienceMs)) << frameLog();
        ASSERT_NO_FATAL_FAILURE(waitStopDone(lift));
        const std::vector<std::string> codes = codesSince(mark);
        EXPECT_EQ(1u, moves(codes, c.code)) << frameLog();
        EXPECT_EQ(c.code, codes.front());
        ASSERT_NO_FATAL_FAILURE(expectStopsOnly(mark));
        // At rest again, the drive arrow off.
        EXPECT_TRUE(waitPixel(120, 100, standin::colourOf("rcp_state5_vehicle_004.png")));
        EXPECT_TRUE(waitPixel(120, 248, standin::colourOf("rcp_state5_vehicle_004.png")));
        EXPECT_TRUE(waitPixel(10, arrowY, standin::colourOf(c.y < 160 ? "rcp_state5_arrow_front.png"
                                                                      : "rcp_state5_arrow_back.png")));
    }
}

namespace {

// The screen's dump after a status: the shown pictures and the move
// buttons' states.
struct Shown {
    std::vector<std::string> lines;
    bool has(const std::string& line) const { return std::find(lines.begin(), lines.end(), line) != lines.end(); }
};

}  // namespace

// The vehicle's signals as one table: the symbols of each end and the
// parking slot, in the pictures shown and the arrows' buttons.
TEST_F(Movement, TheSignalsShowArrowsBarriersTrianglesAndTheSlot)
{
    ASSERT_NO_FATAL_FAILURE(toParkingMain());
    ASSERT_NO_FATAL_FAILURE(enter());
    struct Case {
        unsigned symbol;
        const char* button;   // the move button's dump
        const char* picture;  // a picture shown, "" for none but the arrow's
        bool arrowShown;
    };
    const Case cases[] = {
        {4, "enabled", "", true},
        {1, "unvisible", "", false},
        {2, "disabled", "", true},
        {5, "unvisible", "rcp_state5_barrier_%s.png", false},
        {6, "unvisible", "rcp_state5_triangle_yellow_%s.png", false},
        {7, "unvisible", "rcp_state5_triangle_white_%s.png", false},
        {3, "unvisible", "", false},  // unlisted: the other row
    };
    unsigned slots[] = {2, 3, 0};
    int round = 0;
    for (const bool front : {true, false}) {
        for (const Case& c : cases) {
            const unsigned slot = slots[++round % 3];
            SCOPED_TRACE(std::string(front ? "front " : "rear ") + std::to_string(c.symbol) + " slot " +
                         std::to_string(slot));
            const size_t at = key->log().size();
            // The other end stays allowed; each status differs from the last.
            ASSERT_TRUE(sendSection(front ? movement(slot, c.symbol, 4) : movement(slot, 4, c.symbol)));
            const size_t update = key->waitLog("rcpPksptFs:", at);
            ASSERT_NE(std::string::npos, update);
            ASSERT_NE(std::string::npos, key->waitLog("Hero51_state5: backwardButton:", update));
            Shown shown{page::dumpLines(board.dir(), update, "Hero51_state5")};
            const char* end = front ? "front" : "rear";
            const std::string button = std::string(front ? "forwardButton:" : "backwardButton:") + c.button;
            EXPECT_TRUE(shown.has(button)) << key->log().substr(update);
            const std::string arrow = front ? "rcp_state5_arrow_front.png" : "rcp_state5_arrow_back.png";
            EXPECT_EQ(c.arrowShown, shown.has(arrow));
            if (c.picture[0] != '\0') {
                char name[64];
                snprintf(name, sizeof name, c.picture, end);
                EXPECT_TRUE(shown.has(name)) << name;
            }
            EXPECT_EQ(c.symbol == 3, key->log().find("Wrong sensor value", update) != std::string::npos);
            EXPECT_EQ(slot == 2, shown.has("rcp_state5_parking_slot.png"));
            EXPECT_EQ(slot == 3, shown.has("rcp_state5_parking_too_small.png"));
        }
    }
    // Forward is never sent while the front symbol is not 4.
    const size_t mark = buttonCodes().size();
    ASSERT_TRUE(sendSection(movement(2, 1, 4)));
    ASSERT_EQ(0, key->input("down 120 50"));
    ASSERT_EQ(0, key->input("up"));
    ASSERT_TRUE(waitCode(mark, kStop));
    EXPECT_EQ(0u, count(codesSince(mark), kForward)) << frameLog();
}

// A withdrawn direction stops the move at once; that touch moves no more,
// a new touch moves once the direction is allowed again.
TEST_F(Movement, AWithdrawnDirectionStopsAtOnceAndTheNextTouchMovesAgain)
{
    ASSERT_NO_FATAL_FAILURE(toParkingMain());
    ASSERT_NO_FATAL_FAILURE(enter());
    ASSERT_NO_FATAL_FAILURE(hold(120, 50, kForward));
    const size_t mark = buttonCodes().size();
    ASSERT_TRUE(sendSection(movement(2, 1, 4)));
    ASSERT_TRUE(waitCode(mark, kStop));
    EXPECT_NE(std::string::npos, key->log().find("rcpSymFs: From 0x04 to !0x04", entered));
    ASSERT_TRUE(sendSection(movement(2, 4, 4)));
    ASSERT_EQ(0, key->input("move 120 20"));
    ASSERT_EQ(0, key->input("move 120 60"));
    const size_t lift = key->log().size();
    ASSERT_EQ(0, key->input("up"));
    ASSERT_NE(std::string::npos, key->waitLog("Send stop", lift));
    ASSERT_NO_FATAL_FAILURE(expectStopsOnly(mark));
    ASSERT_NO_FATAL_FAILURE(hold(120, 50, kForward));
    ASSERT_EQ(0, key->input("up"));
}

// Drags: 30 px off the touch-down point is still a touch, 31 px leaves the
// arrow; back on the arrow the move does not start again.
TEST_F(Movement, DragsOffTheArrowStopAndDoNotStartAgain)
{
    ASSERT_NO_FATAL_FAILURE(toParkingMain());
    ASSERT_NO_FATAL_FAILURE(enter());
    keepStatus();
    ASSERT_NO_FATAL_FAILURE(hold(120, 100, kForward));
    size_t mark = buttonCodes().size();
    size_t at = key->log().size();
    ASSERT_EQ(0, key->input("move 120 130"));
    ASSERT_NE(std::string::npos, key->waitLog("Enter: x: 120, y:130", at, kPatienceMs));
    at = key->log().size();
    ASSERT_EQ(0, key->input("move 120 131"));
    ASSERT_TRUE(waitCode(mark, kStop));
    ASSERT_NO_FATAL_FAILURE(waitStopDone(at));
    // 30 px sent nothing before the stop.
    EXPECT_EQ(kStop, firstNew(mark));
    at = key->log().size();
    ASSERT_EQ(0, key->input("up"));
    ASSERT_NO_FATAL_FAILURE(waitStopDone(at));

    ASSERT_NO_FATAL_FAILURE(hold(120, 50, kForward));
    mark = buttonCodes().size();
    at = key->log().size();
    ASSERT_EQ(0, key->input("move 120 170"));
    ASSERT_TRUE(waitCode(mark, kStop));
    ASSERT_NO_FATAL_FAILURE(waitStopDone(at));
    at = key->log().size();
    ASSERT_EQ(0, key->input("move 120 50"));
    ASSERT_NE(std::string::npos, key->waitLog("Enter: x: 120, y:50", at, kPatienceMs));
    const size_t lift = key->log().size();
    ASSERT_EQ(0, key->input("up"));
    ASSERT_NE(std::string::npos, key->waitLog("Send stop", lift, kPatienceMs));
    ASSERT_NE(std::string::npos, key->waitLog("Reset all states", lift, kPatienceMs));
    expectStopsOnly(mark);
}

// Pop-ups over the screen: the confirmation bit, the arrows blocked, and
// the change to another state.
TEST_F(Movement, PopupsCarryTheConfirmationBitAndBlockTheArrows)
{
    ASSERT_NO_FATAL_FAILURE(toParkingMain());
    ASSERT_NO_FATAL_FAILURE(enter());
    size_t mark = buttonCodes().size();
    size_t at = key->log().size();
    ASSERT_TRUE(sendSection(movement(2, 4, 4, 2)));
    ASSERT_TRUE(waitCode(mark, "30")) << frameLog();
    ASSERT_NE(std::string::npos, key->waitLog("Hero51_popup: overlay_triangle_white.png", at));
    for (const char* tag : {"LS_RCP_TEXT_0000_0010", "LS_RCP_TEXT_0000_0010_S", "LS_RCP_BUTTON_OK"}) {
        EXPECT_NE(std::string::npos, key->waitLog("Hero51_popup: " + standin::standInSid(tag), at)) << tag;
    }
    // An arrow under the pop-up sends no move.
    mark = buttonCodes().size();
    at = key->log().size();
    ASSERT_EQ(0, key->input("tap 120 50"));
    ASSERT_NE(std::string::npos, key->waitLog("Enter: x: 120, y:50 event:2", at));
    EXPECT_EQ(0u, count(codesSince(mark), kForward));
    // OK clears the bit: 20 (after the lift's own stop).
    mark = buttonCodes().size();
    at = key->log().size();
    ASSERT_EQ(0, key->input("tap 120 272"));
    ASSERT_NE(std::string::npos, key->waitLog("On Button Click OK", at));
    ASSERT_TRUE(waitFor([&] { return count(codesSince(mark), kStop) >= 2; })) << frameLog();
    EXPECT_EQ(0u, count(codesSince(mark), kForward) + count(codesSince(mark), "30"));

    // To state 7 with a text that needs confirmation: 10, then state 7's
    // own 10, and its OK one 00; back does nothing on the way.
    ASSERT_TRUE(sendSection(movement(2, 4, 4)));
    mark = buttonCodes().size();
    at = key->log().size();
    ASSERT_TRUE(sendSection(movement(2, 4, 4, 2, 7)));
    ASSERT_NE(std::string::npos, waitState(7, at));
    ASSERT_TRUE(waitFor([&] { return count(codesSince(mark), "10") >= 2; })) << frameLog();
    EXPECT_EQ("10", firstNew(mark));
    ASSERT_NE(std::string::npos, key->waitLog("Hero51_popup: rcpPopupButton:enabled", at));
    mark = buttonCodes().size();
    ASSERT_EQ(0, key->input("tap 120 272"));
    ASSERT_TRUE(waitCode(mark, "00"));
    EXPECT_EQ(1u, count(codesSince(mark), "00"));
}

TEST_F(Movement, LeavingToAStateWithoutConfirmationSendsZeroAndBackDoesNothing)
{
    ASSERT_NO_FATAL_FAILURE(toParkingMain());
    ASSERT_NO_FATAL_FAILURE(enter());
    size_t at = key->log().size();
    ASSERT_EQ(0, key->input("key 104"));
    ASSERT_NE(std::string::npos, key->waitLog("Ignored", at));
    const size_t mark = buttonCodes().size();
    at = key->log().size();
    ASSERT_TRUE(sendSection(movement(2, 4, 4, 46, 5)));
    ASSERT_NE(std::string::npos, waitState(5, at));
    ASSERT_TRUE(waitCode(mark, "00"));
    EXPECT_EQ("00", firstNew(mark));
}

// --- The dead-man on every path ---------------------------------------------------

TEST_F(Movement, LiftsStopOnTheArrowOffItAfterAnIgnoredStatusAndWhileTheLinkIsNotPolled)
{
    ASSERT_NO_FATAL_FAILURE(toParkingMain());
    ASSERT_NO_FATAL_FAILURE(enter());
    // Off the arrow.
    ASSERT_NO_FATAL_FAILURE(hold(120, 50, kForward));
    size_t mark = buttonCodes().size();
    ASSERT_EQ(0, key->input("move 120 200"));
    ASSERT_TRUE(waitCode(mark, kStop));
    size_t lift = key->log().size();
    ASSERT_EQ(0, key->input("up"));
    ASSERT_NE(std::string::npos, key->waitLog("Send stop", lift));
    expectStopsOnly(mark);

    // After a status the context ignores (ST_CONN 2).
    ASSERT_NO_FATAL_FAILURE(hold(120, 50, kForward));
    mark = buttonCodes().size();
    size_t at = key->log().size();
    ASSERT_TRUE(sendSection(movement(2, 4, 4, 0, 2)));
    ASSERT_NE(std::string::npos, key->waitLog("Ignore the state.", at));
    ASSERT_EQ(0, key->input("move 120 200"));
    ASSERT_EQ(0, key->input("up"));
    ASSERT_TRUE(waitCode(mark, kStop)) << key->log().substr(at);
    ASSERT_TRUE(sendSection(movement(2, 4, 4)));
    ASSERT_NE(std::string::npos, key->waitLog("rcpPksptFs:", at));
    expectStopsOnly(mark);

    // While mcusim does not poll for 2 s: the stop waits in the queue and
    // goes out once it polls again.
    ASSERT_NO_FATAL_FAILURE(hold(120, 50, kForward));
    mark = buttonCodes().size();
    ASSERT_TRUE(mcuLine("poll off"));
    lift = key->log().size();
    ASSERT_EQ(0, key->input("up"));
    ASSERT_NE(std::string::npos, key->waitLog("Go to stop moving car", lift));
    // The vehicle's side stays deaf for 2 s: the scenario's own length.
    usleep(2000000);
    ASSERT_TRUE(mcuLine("poll on"));
    ASSERT_TRUE(waitCode(mark, kStop, 15000)) << frameLog();
    expectStopsOnly(mark);
}

// The key stops following the finger while it holds the forward arrow:
// the feedback overlay comes over the page, the statuses stop, the vehicle
// ends the run, the key leaves range. Each puts a stop on the wire and no
// move code follows until the screen is entered anew.
TEST_F(Movement, TheRunEndsUnderTheFingerWithAStop)
{
    ASSERT_NO_FATAL_FAILURE(toParkingMain());
    struct Case {
        const char* name;
        std::function<void()> end;
        const char* logged;  // what shows the way was taken
    };
    const Case cases[] = {
        {"hard key", [&] { ASSERT_TRUE(mcuLine("frame 0x65 1 00 00 01")); }, "Try to enter hero 34"},
        {"statuses stop", [] {}, "EC_RCP_TIME_OUT received, quit RCP"},
        {"ST_CONN 0", [&] { ASSERT_TRUE(sendSection(movement(0, 0, 0, 0, 0))); }, "Back to Main Menu"},
        {"out of range",
         [&] {
             ASSERT_TRUE(mcuLine("on 0x85 reply 0x8A 1 00 04"));
             vehicle::Connection away;
             away.inRange = 0;
             ASSERT_TRUE(sendSection(vehicle::connection(away)));
         },
         "EC_RCP_TIME_OUT received, quit RCP"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(enter());
        ASSERT_NO_FATAL_FAILURE(hold(120, 50, kForward));
        const size_t mark = buttonCodes().size();
        const size_t at = key->log().size();
        ASSERT_NO_FATAL_FAILURE(c.end());
        ASSERT_NE(std::string::npos, key->waitLog(c.logged, at, 20000)) << key->log().substr(at);
        ASSERT_TRUE(waitCode(mark, kStop)) << frameLog();
        // The finger lifts and presses the arrow's place again.
        ASSERT_EQ(0, key->input("up"));
        ASSERT_EQ(0, key->input("tap 120 50"));
        ASSERT_NE(std::string::npos, waitMain(at));
        expectStopsOnly(mark);
    }
}

// A second finger comes down on the backward arrow while the first holds
// forward: the move stops, nothing moves until the fingers lift, and the
// next touch moves again.
TEST_F(Movement, ASecondTouchDownStopsTheMove)
{
    ASSERT_NO_FATAL_FAILURE(toParkingMain());
    ASSERT_NO_FATAL_FAILURE(enter());
    keepStatus();
    ASSERT_NO_FATAL_FAILURE(hold(120, 50, kForward));
    const size_t mark = buttonCodes().size();
    const size_t at = key->log().size();
    ASSERT_EQ(0, key->input("down 120 290"));
    ASSERT_TRUE(waitCode(mark, kStop)) << key->log().substr(at);
    ASSERT_NO_FATAL_FAILURE(waitStopDone(at));
    // The second touch comes as a move and then a press. The stop of the
    // move empties the touch queue, and whether the press was still in it
    // decides where the next drag is measured from: y 50 or y 290. Between
    // the arrows both are far enough away.
    // Off the arrow: a stop of its own.
    const size_t moved = touch("move 120 200", 120, 200, 1);
    ASSERT_NE(std::string::npos, moved);
    ASSERT_NO_FATAL_FAILURE(waitStopDone(moved));
    // Back on the arrow: nothing moves (measured from y 290 the drag is one
    // more stop).
    ASSERT_NE(std::string::npos, touch("move 120 50", 120, 50, 1));
    const size_t lift = touch("up", 120, 50, 2);
    ASSERT_NE(std::string::npos, lift);
    ASSERT_NE(std::string::npos, key->waitLog("Send stop", lift, kPatienceMs));
    ASSERT_NO_FATAL_FAILURE(waitStopDone(lift));
    expectStopsOnly(mark);
    ASSERT_NO_FATAL_FAILURE(hold(120, 290, kBackward));
    ASSERT_EQ(0, key->input("up"));
}

// The second touch's drag stopped the move before its press came: the
// press, on an arrow, starts nothing while the first finger is down. Here
// the drag is too short to do anything, so the press always arrives.
TEST_F(Movement, APressWhileTheFingerIsDownStartsNoMoveBeforeTheLift)
{
    ASSERT_NO_FATAL_FAILURE(toParkingMain());
    ASSERT_NO_FATAL_FAILURE(enter());
    keepStatus();
    ASSERT_NO_FATAL_FAILURE(hold(120, 50, kForward));
    const size_t moved = touch("move 120 200", 120, 200, 1);
    ASSERT_NE(std::string::npos, moved);
    ASSERT_NO_FATAL_FAILURE(waitStopDone(moved));
    const size_t mark = buttonCodes().size();
    ASSERT_NE(std::string::npos, touch("down 120 60", 120, 60, 0));
    const size_t lift = touch("up", 120, 60, 2);
    ASSERT_NE(std::string::npos, lift);
    ASSERT_NO_FATAL_FAILURE(waitStopDone(lift));
    ASSERT_TRUE(waitCode(mark, kStop)) << frameLog();
    EXPECT_EQ(0u, count(codesSince(mark), kForward)) << frameLog();
    EXPECT_EQ(0u, count(codesSince(mark), kBackward)) << frameLog();
    // After the lift a press moves again.
    ASSERT_NO_FATAL_FAILURE(hold(120, 50, kForward));
    ASSERT_EQ(0, key->input("up"));
}

// The vehicle goes back to connecting (ST_CONN 1) under the finger: the
// move ends, and the splash takes the finger's lift. Once the movement
// screen is back, the first press moves: the page did not keep the lifted
// finger as still down and take the press for a second touch.
TEST_F(Movement, AfterTheSplashTookTheLiftTheFirstPressMoves)
{
    ASSERT_NO_FATAL_FAILURE(toParkingMain());
    ASSERT_NO_FATAL_FAILURE(enter());
    ASSERT_NO_FATAL_FAILURE(hold(120, 50, kForward));
    const size_t mark = buttonCodes().size();
    const size_t at = key->log().size();
    status = movement(2, 4, 4, 0, 1);
    ASSERT_TRUE(sendSection(status));
    ASSERT_NE(std::string::npos, waitState(1, at)) << key->log().substr(at);
    ASSERT_EQ(0, key->input("up"));
    // A touch after the lift shows the splash took both.
    ASSERT_EQ(0, key->input("down 120 200"));
    ASSERT_NE(std::string::npos, key->waitLog("touch blocked", at, kPatienceMs)) << key->log().substr(at);
    ASSERT_EQ(0, key->input("up"));
    const size_t back = key->log().size();
    status = movement(2, 4, 4);
    ASSERT_TRUE(sendSection(status));
    ASSERT_NE(std::string::npos, waitState(6, back)) << key->log().substr(back);
    ASSERT_NE(std::string::npos, key->waitLog("Hero51_state5: rcp_state5_vehicle_004.png y:99", back));
    EXPECT_EQ(std::string::npos, key->log().find("event:2", at)) << key->log().substr(at);
    EXPECT_EQ(0u, count(codesSince(mark), kForward)) << frameLog();
    keepStatus();
    const size_t again = buttonCodes().size();
    ASSERT_NO_FATAL_FAILURE(hold(120, 50, kForward));
    const size_t lift = key->log().size();
    ASSERT_EQ(0, key->input("up"));
    ASSERT_NO_FATAL_FAILURE(waitStopDone(lift));
    expectStopsOnly(again);
}
