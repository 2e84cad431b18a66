// The parking pages as a person and the vehicle use them: keyapp and mcusim
// as children on a board, input through keyinput, the vehicle's parking
// status through mcusim's control socket, the requests read back from
// mcusim's frame log.
#include "parking_fixture.h"
#include "keyapp_process.h"
#include "mcu_control.h"
#include "page_dump.h"
#include "standin_images.h"
#include "vehicle_frames.h"

#include <gtest/gtest.h>

#include <stdio.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <set>
#include <string>
#include <vector>

using namespace keytest;

namespace {

constexpr const char* kReportFlag = "/sys/class/input/input1/tsReportFlag";
constexpr const char* kCapacity = "/sys/class/power_supply/bq27500-0/capacity";

using ParkingPages = ParkingFixture;

vehicle::Frame status(unsigned stConn, unsigned textId)
{
    return parkingStatus(stConn, textId);
}

}  // namespace

TEST_F(ParkingPages, OpeningSendsTheStartAndTheBatteryThenTheSplashWaitsAndTheTimeOutEndsIt)
{
    ASSERT_NO_FATAL_FAILURE(toParkingMain());
    const std::vector<std::string> main = page::lastDump(board.dir(), 0, "Hero5");
    EXPECT_NE(main.end(), std::find(main.begin(), main.end(), "SID_MAINHERO_REMOTEPARKINGTITLE"));

    const size_t beforeOpening = frames().size();
    const size_t opened = openDetail();
    ASSERT_NE(std::string::npos, opened) << key->log();
    ASSERT_NE(std::string::npos, waitState(1, opened));
    ASSERT_TRUE(waitFrames([beforeOpening](const std::vector<mcusim::KeyFrame>& f) {
        return findFrame(f, 0xF6, {0x01}, beforeOpening) >= 0 && findFrame(f, 0xAA, {0x4E, 0x60}, beforeOpening) >= 0;
    })) << frameLog();
    const size_t sentBefore = frames().size();
    // The start goes ahead of the key battery's first report.
    const std::vector<mcusim::KeyFrame> sent = frames();
    EXPECT_LT(findFrame(sent, 0xF6, {0x01}, beforeOpening), findFrame(sent, 0xAA, {0x4E, 0x60}, beforeOpening))
        << frameLog();

    // The splash with the vehicle of type 77, touch blocked.
    Picture shot;
    ASSERT_TRUE(key->screenshot("splash.png", shot));
    EXPECT_EQ(standin::colourOf("rcp_state1_background.png") & 0xFFFFFF, shot.at(120, 60));
    EXPECT_EQ(standin::colourOf("vehicle_large_004.png") & 0xFFFFFF, shot.at(120, 120));
    const size_t tapAt = key->log().size();
    ASSERT_EQ(0, key->input("tap 120 272"));
    ASSERT_EQ(0, key->input("screenshot"));

    // Without a status the parking time-out ends the run after 10 s.
    const size_t back = waitMain(opened, 15000);
    ASSERT_NE(std::string::npos, back) << key->log().substr(opened);
    EXPECT_EQ(std::string::npos, key->log().find("Enter: x:", tapAt));
    EXPECT_NE(std::string::npos, key->log().find("EC_RCP_TIME_OUT received, quit RCP", opened));
    const long took = msBetween(logStampOf(key->log(), "Try to enter hero 14", 0),
                                logStampOf(key->log(), "Try to enter hero 4", opened));
    EXPECT_GE(took, 9500);
    // Nothing but parking requests while the page ran. A request queued just
    // before the page raised its flag may still leave after the parking
    // frames, which go first by priority; the info manager's polling would
    // repeat its requests every few seconds, so one of each is let through.
    const std::vector<mcusim::KeyFrame> all = frames();
    std::map<uint16_t, int> ordinary;
    for (size_t i = sentBefore; i < all.size(); ++i) {
        const uint16_t id = all[i].id();
        if (id == 0x50 || id == 0x55 || id == 0x85 || id == 0xA5) {
            EXPECT_EQ(1, ++ordinary[id]) << "frame " << std::hex << id << "\n" << frameLog();
        }
    }
}

TEST_F(ParkingPages, StatusesThatKeepTheSplashEndTheRunAtFifteenSeconds)
{
    ASSERT_NO_FATAL_FAILURE(toParkingMain());
    const size_t opened = openDetail();
    ASSERT_NE(std::string::npos, waitState(1, opened));
    // The first status changes the stored one; the equal ones after it only
    // keep the parking time-out away.
    ASSERT_TRUE(sendSection(status(1, 0)));
    ASSERT_NE(std::string::npos, keepSending(status(1, 0), "State 1 timeout", opened, 5));
    ASSERT_NE(std::string::npos, waitMain(opened, 20000));
    EXPECT_NE(std::string::npos, key->log().find("State 1 timeout", opened));
    EXPECT_EQ(std::string::npos, key->log().find("EC_RCP_TIME_OUT", opened));
}

// Every connection state entered from the splash: when it shows, what back
// does, what ST_CONN 0 does, what a coding update does.
TEST_F(ParkingPages, TheConnectionStatesAsOneTable)
{
    ASSERT_NO_FATAL_FAILURE(toParkingMain());
    enum Back { kLeaves, kStays, kNothing };
    struct Case {
        unsigned stConn;
        unsigned textId;
        Back back;
        const char* code;  // the back key's 0xF5 code, "" for none
        bool reentersOnCoding;
    };
    const Case cases[] = {
        {3, 2, kLeaves, "01", true},   {4, 15, kLeaves, "01", false}, {5, 46, kStays, "00", false},
        {7, 19, kNothing, "", false},  {8, 2, kLeaves, "01", false},  {10, 47, kStays, "00", false},
        {11, 2, kLeaves, "01", true},  {12, 63, kLeaves, "01", true},
    };
    unsigned language = 2;
    for (const Case& c : cases) {
        SCOPED_TRACE("ST_CONN " + std::to_string(c.stConn));
        const size_t opened = openDetail();
        ASSERT_NE(std::string::npos, waitState(1, opened));
        // The states the splash ignores.
        for (unsigned ignored : {2u, 9u, 13u, 14u, 15u}) {
            const size_t at = key->log().size();
            sendSection(status(ignored, 2));
            ASSERT_NE(std::string::npos, key->waitLog("Ignore the state.", at));
        }
        const size_t sent = key->log().size();
        ASSERT_TRUE(sendSection(status(c.stConn, c.textId)));
        const size_t entered = waitState(static_cast<int>(c.stConn), sent);
        ASSERT_NE(std::string::npos, entered) << key->log().substr(sent);
        const long after = msBetween(logStampOf(key->log(), "New State received, to change next state", sent),
                                     logStampOf(key->log(), "Next State will be", sent));
        EXPECT_GE(after, 740);
        EXPECT_LE(after, 2500);
        // State 2 (ST_CONN 4) logs no pop-up lines.
        EXPECT_NE(std::string::npos,
                  key->waitLog(c.stConn == 4 ? "rcpstate2 start" : "Hero51_popup: background_overlay.png", sent));

        // A coding update re-enters only the exception and denied states.
        vehicle::Coding coding;
        coding.language = 2;
        coding.rcpFitted = 1;
        coding.b11Bit3 = ++language % 2;
        const size_t coded = key->log().size();
        ASSERT_TRUE(sendSection(vehicle::coding(coding)));
        ASSERT_NE(std::string::npos, key->waitLog("CODING message received", coded));
        if (c.reentersOnCoding) {
            EXPECT_NE(std::string::npos, waitState(static_cast<int>(c.stConn), coded));
        }

        const size_t codes = buttonCodes().size();
        const size_t backAt = key->log().size();
        ASSERT_EQ(0, key->input("key 104"));
        ASSERT_NE(std::string::npos, key->waitLog("Other Option", backAt));
        if (c.code[0] != '\0') {
            ASSERT_TRUE(waitFor([&] { return buttonCodes().size() > codes; })) << frameLog();
            EXPECT_EQ(c.code, buttonCodes().back());
        }
        if (c.back == kLeaves) {
            ASSERT_NE(std::string::npos, waitMain(backAt));
            continue;
        }
        EXPECT_EQ(std::string::npos, waitMain(backAt, 1500));
        // ST_CONN 0 leaves, except in state 6 (ST_CONN 10), which a further
        // state leaves.
        const size_t zero = key->log().size();
        ASSERT_TRUE(sendSection(status(0, 0)));
        if (c.stConn == 10) {
            EXPECT_NE(std::string::npos, key->waitLog("Not handle in this case", zero));
            EXPECT_EQ(std::string::npos, waitMain(zero, 1500));
            ASSERT_TRUE(sendSection(status(11, 2)));
            ASSERT_NE(std::string::npos, waitState(11, zero));
            ASSERT_EQ(0, key->input("key 104"));
        }
        ASSERT_NE(std::string::npos, waitMain(zero));
    }
    // Only buttons' codes went out, no stray leave code after the last run.
    EXPECT_EQ(std::string::npos, key->log().find("Shouldn't receive"));
}

TEST_F(ParkingPages, ASecondStatusWithinTheWaitOnlyLogsAndTheStateOfThatMomentWins)
{
    ASSERT_NO_FATAL_FAILURE(toParkingMain());
    const size_t opened = openDetail();
    ASSERT_NE(std::string::npos, waitState(1, opened));
    const size_t sent = key->log().size();
    ASSERT_TRUE(sendSection(status(8, 2)));
    ASSERT_TRUE(sendSection(status(5, 46)));
    ASSERT_NE(std::string::npos, key->waitLog("Is going to change to new state, please waiting ... ", sent));
    ASSERT_NE(std::string::npos, waitState(5, sent));
    EXPECT_EQ(std::string::npos, key->log().find("Next State will be: 0x08", sent));
}

TEST_F(ParkingPages, ConfirmationCodesOfTheButtons)
{
    ASSERT_NO_FATAL_FAILURE(toParkingMain());
    struct Case {
        unsigned stConn;
        unsigned textId;
        std::vector<std::string> shown;   // codes when the pop-up shows
        std::vector<std::string> tapped;  // codes after its button
    };
    const Case cases[] = {
        {7, 2, {"10"}, {"00"}},   // state 7: OK needs the confirmation bit
        {4, 2, {"10"}, {"00"}},   // state 2 likewise
        {7, 19, {}, {"00"}},      // CANCEL
        {7, 63, {}, {"20"}},      // ACTIVATE
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("ST_CONN " + std::to_string(c.stConn) + " text " + std::to_string(c.textId));
        const size_t opened = openDetail();
        ASSERT_NE(std::string::npos, waitState(1, opened));
        size_t codes = buttonCodes().size();
        const size_t sent = key->log().size();
        ASSERT_TRUE(sendSection(status(c.stConn, c.textId)));
        ASSERT_NE(std::string::npos,
                  key->waitLog(c.stConn == 4 ? "rcpstate2 start" : "Hero51_popup: rcpPopupButton:enabled", sent));
        if (!c.shown.empty()) {
            ASSERT_TRUE(waitFor([&] { return buttonCodes().size() >= codes + c.shown.size(); }));
            EXPECT_EQ(c.shown.back(), buttonCodes().back());
        }
        codes = buttonCodes().size();
        ASSERT_EQ(0, key->input("tap 120 272"));
        ASSERT_TRUE(waitFor([&] { return buttonCodes().size() >= codes + c.tapped.size(); })) << frameLog();
        EXPECT_EQ(c.tapped.back(), buttonCodes().back());
        // ST_CONN 0 leaves.
        const size_t zero = key->log().size();
        ASSERT_TRUE(sendSection(status(0, 0)));
        ASSERT_NE(std::string::npos, waitMain(zero));
    }
    // The denied state's OK leaves after 750 ms, with nothing sent.
    const size_t opened = openDetail();
    ASSERT_NE(std::string::npos, waitState(1, opened));
    ASSERT_TRUE(sendSection(status(3, 2)));
    ASSERT_NE(std::string::npos, key->waitLog("Hero51_popup: rcpPopupButton:enabled", opened));
    const size_t codes = buttonCodes().size();
    const size_t tapped = key->log().size();
    ASSERT_EQ(0, key->input("tap 120 272"));
    ASSERT_NE(std::string::npos, key->waitLog("On Button Click OK", tapped));
    ASSERT_NE(std::string::npos, waitMain(tapped));
    const long took = msBetween(logStampOf(key->log(), "On Button Click OK", tapped),
                                logStampOf(key->log(), "Try to enter hero 4", tapped));
    EXPECT_GE(took, 740);
    EXPECT_EQ(codes, buttonCodes().size());
}

TEST_F(ParkingPages, OutOfRangeShowsTheMessageSendsNothingAndLeavesAfterSixSecondsOrATap)
{
    ASSERT_NO_FATAL_FAILURE(toParkingMain(false));
    const size_t sentBefore = frames().size();
    size_t opened = openDetail();
    ASSERT_NE(std::string::npos, key->waitLog("Rcp Connection is out of range", opened));
    ASSERT_NE(std::string::npos, key->waitLog("Hero51_popup: overlay_out_of_range.png", opened));
    ASSERT_NE(std::string::npos, key->waitLog("Hero51_popup: rcpPopupButton:unvisible", opened));
    // The key rewrites the node whole: it may be caught empty in between.
    EXPECT_TRUE(waitFor([&] { return board.read(kReportFlag).substr(0, 1) == "1"; }));
    ASSERT_NE(std::string::npos, waitMain(opened, 9000));
    // openDetail's offset lies past the page's entry.
    const std::string log = key->log();
    const long took = msBetween(logStampOf(log, "Try to enter hero 14", log.rfind("Try to enter hero 14", opened)),
                                logStampOf(log, "Try to enter hero 4", opened));
    EXPECT_GE(took, 5500);

    // A tap leaves at once; a tap and the back key together leave once.
    opened = openDetail();
    ASSERT_NE(std::string::npos, key->waitLog("Hero51_popup: overlay_out_of_range.png", opened));
    ASSERT_EQ(0, key->input("tap 120 160"));
    ASSERT_EQ(0, key->input("key 104"));
    ASSERT_NE(std::string::npos, waitMain(opened, 3000));
    const std::vector<mcusim::KeyFrame> after = frames();
    for (size_t i = sentBefore; i < after.size(); ++i) {
        EXPECT_TRUE(after[i].id() != 0xF5 && after[i].id() != 0xF6 && after[i].id() != 0xAA) << std::hex << after[i].id();
    }
}

TEST_F(ParkingPages, ARunBegunInRangeThatGoesOutOfRangeLeavesByTheNormalBackAndTheNextRunIsOutOfRange)
{
    ASSERT_NO_FATAL_FAILURE(toParkingMain());
    const size_t opened = openDetail();
    ASSERT_NE(std::string::npos, waitState(1, opened));
    ASSERT_TRUE(sendSection(status(8, 2)));
    ASSERT_NE(std::string::npos, waitState(8, opened));
    vehicle::Connection away;
    away.inRange = 0;
    std::string reply;
    ASSERT_EQ(0, mcusim::controlRequest(board.path("/run/mcusim.ctl"), "on 0x85 reply 0x8A 1 00 04", reply));
    ASSERT_TRUE(sendSection(vehicle::connection(away)));
    const size_t codes = buttonCodes().size();
    const size_t backAt = key->log().size();
    ASSERT_EQ(0, key->input("key 104"));
    ASSERT_NE(std::string::npos, waitMain(backAt));
    ASSERT_TRUE(waitFor([&] { return buttonCodes().size() > codes; }));
    EXPECT_EQ("01", buttonCodes().back());

    const size_t again = openDetail();
    ASSERT_NE(std::string::npos, key->waitLog("Rcp Connection is out of range", again));
    ASSERT_NE(std::string::npos, waitMain(again, 9000));
}

TEST_F(ParkingPages, TheKeyBatteryGoesOncePerRunAboveFortyFourPercentAndEveryFifteenSecondsBelow)
{
    board.write(kCapacity, "45\n");
    ASSERT_NO_FATAL_FAILURE(toParkingMain());
    const size_t before = keyFrames(frameLog(), 0xAA).size();
    size_t opened = openDetail();
    ASSERT_NE(std::string::npos, waitState(1, opened));
    ASSERT_TRUE(waitFor([&] { return keyFrames(frameLog(), 0xAA).size() == before + 1; }));
    EXPECT_EQ("2d 60", keyFrames(frameLog(), 0xAA).back());
    ASSERT_EQ(0, key->input("key 104"));
    ASSERT_NE(std::string::npos, waitMain(opened));

    board.write(kCapacity, "44\n");
    const size_t low = keyFrames(frameLog(), 0xAA).size();
    opened = openDetail();
    ASSERT_NE(std::string::npos, waitState(1, opened));
    ASSERT_TRUE(sendSection(status(8, 2)));
    // One at the start and one 15 s later, while the run lasts.
    ASSERT_NE(std::string::npos,
              keepSending(status(8, 2), "Battery capacity < 0.1 : To send battery capacity information to security module",
                          opened, 6));
    ASSERT_TRUE(waitFor([&] { return keyFrames(frameLog(), 0xAA).size() >= low + 2; }));
    EXPECT_EQ("2c 60", keyFrames(frameLog(), 0xAA).back());
}

// The demo vehicle of scripts/run and the parking tour reach their states by
// input alone.
TEST_F(ParkingPages, TheDemoVehicleMovesWhileTheArrowIsHeldAndItsStateZeroEndsTheRun)
{
    ASSERT_NO_FATAL_FAILURE(toParkingMainByScript(readText(std::string(KEY_SOURCE_DIR) + "/sim/mcu/demo.mcu")));
    const size_t opened = openDetail();
    ASSERT_NE(std::string::npos, waitState(1, opened));
    ASSERT_NE(std::string::npos, waitState(6, opened)) << key->log().substr(opened);
    ASSERT_NE(std::string::npos, key->waitLog("Hero51_state5: forwardButton:enabled", opened));
    size_t codes = buttonCodes().size();
    ASSERT_EQ(0, key->input("down 120 50"));
    ASSERT_TRUE(waitFor([&] { return buttonCodes().size() > codes && buttonCodes()[codes] == "22"; })) << frameLog();
    codes = buttonCodes().size();
    ASSERT_EQ(0, key->input("up"));
    ASSERT_TRUE(waitFor([&] { return buttonCodes().size() > codes && buttonCodes()[codes] == "20"; })) << frameLog();
    // The vehicle's state 0 ends the run within its 30 s.
    ASSERT_NE(std::string::npos, key->waitLog("Back to Main Menu", opened, 40000));
    ASSERT_NE(std::string::npos, waitMain(opened));
}

TEST_F(ParkingPages, TheParkingTourWalksThroughEveryState)
{
    ASSERT_NO_FATAL_FAILURE(toParkingMainByScript(readText(std::string(KEY_SOURCE_DIR) + "/sim/mcu/parking_tour.mcu")));
    // Opened anywhere in the tour, the page follows it until state 0 ends
    // the run; opened again, it follows the next round. A busy machine opens
    // it later in a round, so a few more rounds may be needed: the tour is
    // followed until every state was seen or four rounds' time has passed
    // (openings that meet the 20 s out of range follow nothing).
    const std::set<int> every = {8, 6, 5, 10, 4, 7, 3, 11};
    std::set<int> seen;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(360);
    while (!std::includes(seen.begin(), seen.end(), every.begin(), every.end()) &&
           std::chrono::steady_clock::now() < deadline) {
        const size_t at = openDetail();
        ASSERT_NE(std::string::npos, at);
        if (key->waitLog("Rcp Connection is out of range", at, 500) != std::string::npos) {
            // Left at once by a tap, and opened again only once the tour's
            // vehicle is back in range: the round's first state comes 5 s
            // later, and only a page already open follows it.
            ASSERT_EQ(0, key->input("tap 201 301"));
            ASSERT_NE(std::string::npos, waitMain(at, 9000));
            ASSERT_TRUE(waitFor(
                [&] {
                    const std::string log = frameLog();
                    const size_t last = log.rfind("frame 0x8A 1 00 0");
                    return last != std::string::npos && log.compare(last + 17, 1, "5") == 0;
                },
                60000));
            continue;
        }
        // Opened just before the 20 s out of range, the page stays through
        // it and follows the next round: up to a whole round of about 100 s.
        const size_t left = key->waitLog("Back to Main Menu", at, 150000);
        ASSERT_NE(std::string::npos, left);
        const std::string log = key->log().substr(at, left - at);
        for (size_t p = log.find("Next State will be: 0x"); p != std::string::npos;
             p = log.find("Next State will be: 0x", p + 1)) {
            seen.insert(std::stoi(log.substr(p + 22, 2), nullptr, 16));
        }
        ASSERT_NE(std::string::npos, waitMain(left));
    }
    std::string shown;
    for (int state : seen) {
        shown += " " + std::to_string(state);
    }
    EXPECT_TRUE(std::includes(seen.begin(), seen.end(), every.begin(), every.end())) << "states seen:" << shown;
}
