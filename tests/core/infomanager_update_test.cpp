// The info manager as keyapp runs it: initInfoManager on a fresh board,
// the real MCU link against the simulated MCU, frames in and requests out,
// events and overlay requests on the rig's UI thread.
#include "infomanager_link_fixture.h"

#include "im_clock.h"
#include "im_events.h"
#include "im_init.h"
#include "im_key_state.h"
#include "im_lifecycle_hooks.h"
#include "im_persistence.h"
#include "info_manager_slots.h"

#include "key_input.h"
#include "key_root.h"

#include <algorithm>
#include <chrono>
#include <mutex>
#include <thread>

namespace {

using namespace imtest;
namespace fake = keytest::services;

using Bytes = std::vector<uint8_t>;

constexpr uint16_t kClMsg = 0x06, kCodingMsg = 0x95, kClimaMsg = 0x20, kVvMsg = 0x45, kSwvMsg = 0x7A,
                   kConnectionMsg = 0x8A, kHardKeyMsg = 0x65, kDebugMsg = 0xC5, kRangeMsg = 0x11,
                   kCbsMsg = 0x35;

keytest::InfoManagerRig::Options withToolkit()
{
    keytest::InfoManagerRig::Options o;
    o.toolkit = true;
    return o;
}

// Each test brings the manager up through running(), so the body starts only after initInfoManager
// has returned 0. What the manager must find at its start, such as the board's clock, belongs in
// before.
class Running : public LinkScenario {
protected:
    // Runs body on a key whose info manager has just been brought up.
    void running(const std::function<void(keytest::InfoManagerRig&)>& body,
                 const std::function<void()>& before = [] {})
    {
        run(
            [&](keytest::InfoManagerRig& rig) {
                before();
                // A failed ASSERT leaves only this lambda, which is enough to keep the body from
                // running on a manager that did not come up.
                ASSERT_EQ(0, initInfoManager());
                body(rig);
            },
            withToolkit());
    }
};

// The power-off hook writes the current record first; reading the file without it could show an
// older state. Offsets used on the result are offsets in the file.
Bytes savedFile()
{
    infoManagerOnEnterPowerOff();
    const std::string s = readFile("/factory/infoMgr.dat");
    return Bytes(s.begin(), s.end());
}

// Both ends are included, so range(file, 417, 420) is four bytes. The caller must keep last below
// the size, as nothing is checked here.
Bytes range(const Bytes& b, size_t first, size_t last)
{
    return Bytes(b.begin() + static_cast<long>(first), b.begin() + static_cast<long>(last) + 1);
}

// A frame is decoded on the link's thread after send has returned, so the image has to be polled.
// The result is false if the value does not show up in time.
bool imageByteIs(size_t i, uint8_t value)
{
    return keytest::InfoManagerRig::waitUntil([&] { return image()[i] == value; });
}

TEST_F(Running, BringUpWithoutAFileAsksForTheStartDataAndSavesAResetRecord)
{
    running([&](keytest::InfoManagerRig& rig) {
        EXPECT_TRUE(rig.waitForSent(kInfoRequest, Bytes{0x00, 0x04, 0x00}));
        EXPECT_TRUE(rig.waitForSent(kInfoRequest, Bytes{0x00, 0x00, 0x80}));
        EXPECT_TRUE(rig.waitForSent(kConnectionCheck, Bytes{0x01}));
        EXPECT_EQ(0, initInfoManager()) << "a second bring-up only logs";

        InfoManager* im = getInfoManager();
        EXPECT_NE(nullptr, im_slot<144>(im));
        EXPECT_NE(nullptr, im_slot<366>(im));
        EXPECT_EQ(1, im_slot<191>(im)()) << "the precondition notice starts as shown";

        const Bytes file = savedFile();
        ASSERT_EQ(IM_FILE_SIZE, file.size());
        // These four bytes are the connection status, low byte first: all FF before the first
        // connection message, and 01 00 00 00 once the key is in range.
        EXPECT_EQ((Bytes{0xFF, 0xFF, 0xFF, 0xFF}), range(file, 417, 420));
        EXPECT_EQ(0x01, file[404]);
        // Padding must be zero so that the file's content depends on the fields alone and not on
        // what memory held before.
        for (size_t pad : {422, 423, 424, 435, 436, 447, 448, 459, 460, 470, 471, 472}) {
            EXPECT_EQ(0, file[pad]) << "padding byte " << pad;
        }
    });
}

TEST_F(Running, ClimateMessageFillsTheImageTheTimerStoreAndTheEvent)
{
    running([&](keytest::InfoManagerRig& rig) {
        Listener l;
        // Registered before the frame is sent, or the event could pass before anyone listens.
        l.listen(EC_RKE, UR_CLIMA);
        const Bytes clima = {0x00, 0x00, 0x7F, 0x00, 0x00, 0x00, 0x06, 0x00, 0x1E, 0x07, 0x10};
        ASSERT_EQ(0, rig.send(kClimaMsg, clima));
        ASSERT_TRUE(rig.waitUntil([&] { return l.count() == 1; }));
        const Delivered d = l.got()[0];
        EXPECT_EQ(static_cast<uint32_t>(UR_CLIMA), d.action);
        EXPECT_TRUE(pthread_equal(d.thread, rig.uiThread()));
        // The frame's 11 bytes lie at 28 to 38 of the record, so its byte 6, the timer id, is byte
        // 34.
        EXPECT_EQ(clima, range(d.record, 28, 38));

        Bytes file = savedFile();
        EXPECT_EQ(clima, range(file, 28, 38));
        // Id 6 is the third entry of the timer store. It takes frame byte 2 (0x7F) at 446, byte 8
        // (0x1E) at 449 and byte 9 (0x07) at 453, the last two widened to four bytes with the low
        // byte first. Byte 10 (0x10) ends up as 1 at 457.
        EXPECT_EQ(0x7F, file[446]);
        EXPECT_EQ((Bytes{0x1E, 0, 0, 0}), range(file, 449, 452));
        EXPECT_EQ((Bytes{0x07, 0, 0, 0}), range(file, 453, 456));
        EXPECT_EQ(0x01, file[457]);

        // Timer id 3 changes the image only.
        const Bytes timer3 = {0x01, 0x00, 0x01, 0x00, 0x00, 0x00, 0x03, 0x00, 0x05, 0x06, 0x00};
        ASSERT_EQ(0, rig.send(kClimaMsg, timer3));
        // Waiting for the new id shows that this frame has been decoded; a save before that could
        // still hold the previous one.
        ASSERT_TRUE(imageByteIs(34, 0x03));
        file = savedFile();
        EXPECT_EQ(timer3, range(file, 28, 38));
        // The frame for id 3 carried 0x01 and 0x00 in the places that feed these two bytes, so the
        // old values prove that the store was not touched.
        EXPECT_EQ(0x7F, file[446]);
        EXPECT_EQ(0x01, file[457]);

        // Software versions set bits 1 to 3 of the first climate byte and clear bit 0.
        ASSERT_EQ(0, rig.send(kSwvMsg, Bytes{1, 2, 3, 4, 5, 6, 7, 8}));
        // The last climate frame left 0x01 here, so 0x0E shows both effects: bits 1 to 3 set and
        // bit 0 cleared.
        EXPECT_TRUE(imageByteIs(28, 0x0E));
    });
}

TEST_F(Running, CodingOfAVehicleWithAlarmSystemAsksForItAndClearsParkingOnOtherSkus)
{
    struct Case {
        const char* sku;
        uint8_t byte11;
    };
    // Both vehicles send 0x05 in the byte stored at 11. Parking is bit 2 (0x04): an SKU ending in
    // 5 loses it and keeps 0x01, while one ending in 4 keeps 0x05.
    for (const Case& c : {Case{"ABC-5\n", 0x01}, Case{"ABC-4\n", 0x05}}) {
        SCOPED_TRACE(c.sku);
        // The SKU is read once per run, so it must be in place before the manager comes up.
        writeFile("/sys/class/power_supply/bq27500-0/sku_id", c.sku);
        running([&](keytest::InfoManagerRig& rig) {
            // Drops the calls of the bring-up, so that call 0 below is the one made for this
            // frame, whose third byte is language 7.
            fake::clearCalls();
            ASSERT_EQ(0, rig.send(kCodingMsg, Bytes{0x00, 0x00, 0x07, 0x05}));
            EXPECT_TRUE(rig.waitForSent(kInfoRequest, Bytes{0x00, 0x10, 0x01})) << "sent though not connected";
            EXPECT_TRUE(imageByteIs(11, c.byte11));
            EXPECT_TRUE(fake::waitForCalls("set_current_lang_by_id", 1, 2000));
            EXPECT_EQ((std::vector<long long>{7}), fake::callsOf("set_current_lang_by_id")[0].args);
        });
    }
}

TEST_F(Running, VehicleYearIsStoredAndTheClockFollowsIt)
{
    struct Case {
        uint8_t high, low;
        uint32_t year;
        Bytes saved;
    };
    // The frame has the high byte first and the file the low byte first: 0x07E3 is 2019 and is
    // saved as E3 07 00 00. A year of 0 is replaced by 2013, which is 0x07DD.
    for (const Case& c : {Case{0x07, 0xE3, 2019, {0xE3, 0x07, 0, 0}}, Case{0x00, 0x00, 2013, {0xDD, 0x07, 0, 0}}}) {
        SCOPED_TRACE(c.year);
        running(
            [&](keytest::InfoManagerRig& rig) {
                Bytes vv(13, 0);
                vv[11] = c.high;
                vv[12] = c.low;
                ASSERT_EQ(0, rig.send(kVvMsg, vv));
                // The year is stored first and the clock set after it, on
                // the link's thread: wait for both.
                struct tm t;
                // Fills the outer t as a side effect. The wait succeeds only after a call of this
                // lambda, so the month and day checks below read the same sample of the clock.
                const auto clockYear = [&] {
                    const time_t now = keyroot::now();
                    gmtime_r(&now, &t);
                    return t.tm_year + 1900;
                };
                ASSERT_TRUE(rig.waitUntil(
                    [&] { return get_year() == c.year && clockYear() == static_cast<int>(c.year); }));
                EXPECT_EQ(c.saved, range(savedFile(), 400, 403));
                EXPECT_EQ(5, t.tm_mon + 1) << "only the year changes";
                EXPECT_EQ(20, t.tm_mday);
            },
            [] {
                // 2021 differs from both expected years, so each case has to move the clock, and
                // 20 May gives the later checks a date to find unchanged.
                struct timeval tv = {localTime(2021, 5, 20, 9, 30, 0), 0};
                keyroot::setTimeOfDay(&tv);
            });
    }
}

TEST_F(Running, ConnectionMessagesSetTheStatusAndInRangeFetchesTheResumeData)
{
    running([&](keytest::InfoManagerRig& rig) {
        ASSERT_EQ(0, rig.send(kCodingMsg, Bytes{0x00, 0x00, 0x02, 0x01}));
        // Waiting here makes sure that the coding is decoded before the connection message
        // arrives, since the alarm request expected below depends on it.
        ASSERT_TRUE(rig.waitForSent(kInfoRequest, Bytes{0x00, 0x10, 0x01}));
        // The alarm request is sent in both states and differs only in its last byte, so the list
        // is emptied to leave just what the connection causes.
        rig.clearSent();
        ASSERT_EQ(0, rig.send(kConnectionMsg, Bytes{0x00, 0x05}));
        EXPECT_TRUE(rig.waitForSent(kInfoRequest, Bytes{0x00, 0x02, 0xB7}));
        EXPECT_TRUE(rig.waitForSent(kInfoRequest, Bytes{0x00, 0x10, 0x00}));
        // The registered groups on the next one-second check, then every 6 s
        // (not on every check). The bounds leave room for a loaded machine,
        // where a request may reach the MCU late and the next one on time.
        const auto t0 = std::chrono::steady_clock::now();
        ASSERT_TRUE(rig.waitForSent(kInfoRequest, Bytes{0x00, 0x00, 0x05}, 5000));
        const auto first = std::chrono::steady_clock::now();
        EXPECT_LE(first - t0, std::chrono::milliseconds(2500));
        const auto groupRequests = [&] {
            // Retries have to be left out: a repeat of the first request would otherwise count as
            // the second round and make the interval look too short.
            const std::vector<Bytes> sent = rig.sentWithoutRetries(kInfoRequest);
            return std::count(sent.begin(), sent.end(), Bytes{0, 0, 0x05});
        };
        ASSERT_TRUE(rig.waitUntil([&] { return groupRequests() == 2; }, 10000));
        const auto second = std::chrono::steady_clock::now();
        // The window from 4.5 to 8 s surrounds the 6 s period and still fails if the request went
        // out on every one-second check.
        EXPECT_GE(second - first, std::chrono::milliseconds(4500));
        EXPECT_LE(second - first, std::chrono::milliseconds(8000));
        EXPECT_EQ((Bytes{0x01, 0, 0, 0}), range(savedFile(), 417, 420));

        // The second byte carries the state: 0x05 gives status 1 and 0x04 gives status 2, while
        // 0x01, sent next, is not accepted.
        ASSERT_EQ(0, rig.send(kConnectionMsg, Bytes{0x00, 0x04}));
        ASSERT_TRUE(rig.waitUntil([&] { return im_connection_status() == 2; }));
        EXPECT_EQ((Bytes{0x02, 0, 0, 0}), range(savedFile(), 417, 420));
        ASSERT_EQ(0, rig.send(kConnectionMsg, Bytes{0x00, 0x01}));
        // An expected non-change offers nothing to wait for, so the frame just gets time to be
        // decoded before the file is compared.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        EXPECT_EQ((Bytes{0x02, 0, 0, 0}), range(savedFile(), 417, 420)) << "a status that is not valid changes nothing";
    });
}

// Guards g_keys, which the key callback fills while the test reads it; every access below holds
// it.
std::mutex g_keysMutex;
std::vector<std::pair<int, int>> g_keys;

int recordKey(Key key, Event event)
{
    std::lock_guard<std::mutex> lock(g_keysMutex);
    g_keys.emplace_back(key, event);
    return 0;
}

TEST_F(Running, HardKeysOpenTheFeedbackOverlayAndRepeatsAreNotReported)
{
    running([&](keytest::InfoManagerRig& rig) {
        fake::setFeedbackWindow(true);
        addKeyEventCallback(recordKey);
        Listener l;
        l.listen(EC_RKE, UR_HARD_KEY);
        fake::clearCalls();
        // feedback is the total number of overlays since clearCalls, not the number for this
        // frame. If the same bytes are sent twice, both waits can pass at once, and only the pause
        // gives the second frame time to show an effect.
        auto hardKey = [&](const Bytes& b, size_t feedback) {
            EXPECT_EQ(0, rig.send(kHardKeyMsg, b));
            EXPECT_TRUE(rig.waitUntil([&] { return image()[279] == b[1] && image()[280] == b[2]; }));
            // The overlay is opened on the UI thread, which may run late;
            // a moment more shows one that should not have come.
            EXPECT_TRUE(rig.waitUntil([&] { return fake::countOf("startFeedbackActivity") >= feedback; }));
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
            EXPECT_EQ(feedback, fake::countOf("startFeedbackActivity"));
        };
        // Repeat set, new bytes: the overlay once, no event.
        hardKey(Bytes{0x00, 0x04, 0x01}, 1);
        // Byte 1 holds the repeat flag (0x04) and byte 2 one bit per button, so this frame was
        // button 1 repeating. The overlay still opens because the bytes differ from those in the
        // image.
        EXPECT_TRUE(fake::ranOn(fake::callsOf("startFeedbackActivity")[0], rig.uiThread()));
        EXPECT_EQ(1u, fake::countOf("statehandler_set_feedback_flag"));
        // The same again: nothing.
        hardKey(Bytes{0x00, 0x04, 0x01}, 1);
        EXPECT_EQ(0u, l.count());
        // Repeat clear: reported every time.
        hardKey(Bytes{0x00, 0x00, 0x02}, 2);
        hardKey(Bytes{0x00, 0x00, 0x02}, 3);
        // Two events in total, both from the frames without the repeat flag; the count was still 0
        // after the two repeating ones.
        EXPECT_TRUE(rig.waitUntil([&] { return l.count() == 2; }));
        EXPECT_EQ(3u, fake::countOf("statehandler_set_feedback_flag"));
        // The key manager got the buttons.
        rig.waitUntil([&] {
            std::lock_guard<std::mutex> lock(g_keysMutex);
            return g_keys.size() >= 4;
        });
        {
            std::lock_guard<std::mutex> lock(g_keysMutex);
            // The first and the last entry are compared below, so two must exist. The result of
            // the wait above is not checked; this assertion decides.
            ASSERT_GE(g_keys.size(), 2u);
            EXPECT_EQ((std::pair<int, int>{KEY_BUTTON_1, EVENT_PRESS}), g_keys[0]);
            EXPECT_EQ((std::pair<int, int>{KEY_BUTTON_2, EVENT_PRESS}), g_keys.back());
        }

        // Button 5 on the parking detail page: nothing.
        fake::setUiState(14);
        // Together with UI state 14 this makes up the detail page. Button 5 is bit 4, hence 0x10
        // in the frames below.
        set_rcp_hero_state(1);
        hardKey(Bytes{0x00, 0x00, 0x10}, 3);
        EXPECT_EQ(0u, fake::countOf("startRcpSubFadeInActivity"));
        EXPECT_EQ(3u, fake::countOf("statehandler_set_feedback_flag")) << "button 5 is no command button";
        // Elsewhere, with parking coded and a parking page up: the sub-page.
        fake::setUiState(4);
        ASSERT_EQ(0, rig.send(kCodingMsg, Bytes{0x00, 0x00, 0x02, 0x04}));
        // The button's handling depends on the parking bit, so the coding must have reached the
        // image before the key is sent.
        ASSERT_TRUE(imageByteIs(11, 0x04));
        // The overlay total stays at 3: button 5 opens the sub-page but never the feedback
        // overlay.
        hardKey(Bytes{0x00, 0x00, 0x10}, 3);
        EXPECT_TRUE(fake::waitForCalls("startRcpSubFadeInActivity", 1, 2000));
        EXPECT_TRUE(fake::ranOn(fake::callsOf("startRcpSubFadeInActivity")[0], rig.uiThread()));
    });
}

// A closures frame whose date is the board clock's local time moved by
// offset seconds, sent early in a second so that it is still that far off
// when the key compares.
void closuresAt(keytest::InfoManagerRig& rig, int offset)
{
    struct timeval tv;
    do {
        keyroot::getTimeOfDay(&tv);
        // Sleeps to about 1 ms into the next second: at 700000 µs it waits 301000 µs. The clock is
        // then read again, and a thread that woke more than 200 ms late goes round once more.
        if (tv.tv_usec > 200000) {
            std::this_thread::sleep_for(std::chrono::microseconds(1000000 - tv.tv_usec + 1000));
        }
        keyroot::getTimeOfDay(&tv);
    } while (tv.tv_usec > 200000);
    // The offset is added before the split into fields, so it carries over: 10:59:30 plus 51 s
    // becomes 11:00:21.
    const time_t at = tv.tv_sec + offset;
    struct tm t;
    localtime_r(&at, &t);
    // The hour occupies the upper five bits, so 10 is sent as 0x50. The month counts from 1,
    // unlike tm_mon, and the frame has no year.
    const Bytes cl = {static_cast<uint8_t>(t.tm_hour << 3), 0x00, 0x00, static_cast<uint8_t>(t.tm_mon + 1),
                      static_cast<uint8_t>(t.tm_mday),     static_cast<uint8_t>(t.tm_sec),
                      static_cast<uint8_t>(t.tm_min),      0x00};
    EXPECT_EQ(0, rig.send(kClMsg, cl));
}

TEST_F(Running, VehicleTimeMoreThan50SecondsOffSetsTheClockWhenConnectedAndRunning)
{
    running(
        [&](keytest::InfoManagerRig& rig) {
            fake::setStateHandlerState(1);
            ASSERT_EQ(0, rig.send(kConnectionMsg, Bytes{0x00, 0x05}));
            // The status must have arrived before the first frame; otherwise the clock could stay
            // unset for lack of a connection and the check at 50 s would prove nothing.
            ASSERT_TRUE(rig.waitUntil([&] { return im_connection_status() == 1; }));
            fake::clearCalls();
            // 50 s is the largest difference that is tolerated and 51 s the smallest that sets the
            // clock, so the pair pins the limit to the second.
            closuresAt(rig, 50);
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            EXPECT_EQ(0u, fake::countOf("setSystemTime"));
            closuresAt(rig, 51);
            ASSERT_TRUE(fake::waitForCalls("setSystemTime", 1, 2000));
            // The frame carries no year, so 2019 has to come from the key's own side, where before
            // put it.
            EXPECT_EQ(2019, fake::callsOf("setSystemTime")[0].args[0]);
        },
        [] {
            struct timeval tv = {localTime(2019, 6, 15, 10, 0, 0), 0};
            keyroot::setTimeOfDay(&tv);
        });
}

TEST_F(Running, AnImpossibleVehicleDateLeavesTheClockAlone)
{
    running(
        [&](keytest::InfoManagerRig& rig) {
            fake::setStateHandlerState(1);
            ASSERT_EQ(0, rig.send(kConnectionMsg, Bytes{0x00, 0x05}));
            ASSERT_TRUE(rig.waitUntil([&] { return im_connection_status() == 1; }));
            fake::clearCalls();
            // The clock was already set in before, so the check at the end compares with this
            // count and not with zero.
            const size_t setBefore = clockSets();
            // 31 September 07:00:15, then 30 September at the same time: the
            // frames are decoded in order, so once the second set the clock
            // the first was turned down.
            ASSERT_EQ(0, rig.send(kClMsg, Bytes{7 << 3, 0x00, 0x00, 9, 31, 15, 0, 0x00}));
            ASSERT_EQ(0, rig.send(kClMsg, Bytes{7 << 3, 0x00, 0x00, 9, 30, 15, 0, 0x00}));
            ASSERT_TRUE(fake::waitForCalls("setSystemTime", 1, 2000));
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            const std::vector<fake::Call> calls = fake::callsOf("setSystemTime");
            // A single call shows that 31 September was dropped and not carried over to 1 October.
            ASSERT_EQ(1u, calls.size());
            EXPECT_EQ((std::vector<long long>{2019, 9, 30, 7, 0, 15}), calls[0].args);
            EXPECT_EQ(setBefore + 1, clockSets());
        },
        [] {
            struct timeval tv = {localTime(2019, 6, 15, 10, 0, 0), 0};
            keyroot::setTimeOfDay(&tv);
        });
}

TEST_F(Running, DebugBytesOfTheMcuBecomeOneLineOfTheDebugLog)
{
    running([&](keytest::InfoManagerRig& rig) {
        // The log may already hold lines, so the new one is checked as an addition to them.
        const std::string before = readFile("/rke_debug.log");
        Bytes debug(50);
        std::string line;
        for (uint8_t i = 0; i < 50; ++i) {
            debug[i] = i;
            // Three characters and the terminator: 10 becomes "0A ". Fifty of these make 150
            // characters, and the newline brings the line to the 151 expected below.
            char hex[4];
            snprintf(hex, sizeof hex, "%02X ", i);
            line += hex;
        }
        line += "\n";
        ASSERT_EQ(151u, line.size());
        ASSERT_EQ(0, rig.send(kDebugMsg, debug));
        // Waits for the full length first, so that a line that is still being written is not
        // compared.
        ASSERT_TRUE(rig.waitUntil([&] { return readFile("/rke_debug.log").size() == before.size() + 151; }));
        EXPECT_EQ(before + line, readFile("/rke_debug.log"));
    });
}

TEST_F(Running, VehicleDataWhileTheTimersAndTheUiThreadRun)
{
    running([&](keytest::InfoManagerRig& rig) {
        Listener l;
        // Must come before the first frame; the vehicle events are picked out by type at the end.
        l.listen(0xFF, 0);
        ASSERT_EQ(0, rig.send(kConnectionMsg, Bytes{0x00, 0x05}));
        for (int i = 0; i < 60; ++i) {
            const uint8_t v = static_cast<uint8_t>(i);
            // The shift is cut to eight bits, so the hour field runs through 0 to 31 and the key
            // also gets hours past 23, such as 24 sent as 0xC0.
            rig.send(kClMsg, Bytes{static_cast<uint8_t>(v << 3), v, v, 6, 15, v, v, v});
            rig.send(kRangeMsg, Bytes{v, v, v, v, v, v, v, v});
            // The ids go round 4 to 7, so each entry of the timer store is rewritten again and
            // again while the slots are read.
            rig.send(kClimaMsg, Bytes{v, v, v, v, v, v, static_cast<uint8_t>(4 + i % 4), v, v, v, 0x10});
            Bytes cbs(150, 0);
            cbs[11] = static_cast<uint8_t>(1 + i % 3);
            rig.send(kCbsMsg, cbs);
            // The repeat flag is set on odd rounds only, so key frames that are reported alternate
            // with ones that are not.
            rig.send(kHardKeyMsg, Bytes{0x00, static_cast<uint8_t>(i % 2 ? 0x04 : 0x00), 0x01});
            // The pages' side: the slots read on the UI thread's behalf here.
            InfoManager* im = getInfoManager();
            // The results are ignored; what counts is that these reads overlap with the decoding
            // on the link's thread.
            im_slot<207>(im)();
            im_slot<244>(im)();
            im_slot<177>(im)(17);
            im_slot<144>(im)();
            std::this_thread::sleep_for(std::chrono::milliseconds(15));
        }
        // Each round sends five frames, 300 in all, and not every frame leads to an event; 60 asks
        // for one per round on average.
        EXPECT_TRUE(rig.waitUntil([&] { return l.gotOfType(EC_RKE).size() >= 60; }, 5000));
        for (const Delivered& d : l.got()) {
            // Whichever thread caused an event, its delivery has to be on the UI thread, and this
            // is checked for each one received.
            ASSERT_TRUE(pthread_equal(d.thread, rig.uiThread()));
        }
    });
}

}  // namespace
