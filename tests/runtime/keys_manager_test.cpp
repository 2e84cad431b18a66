#include "key_input.h"
#include "key_manager.h"

#include <gtest/gtest.h>

#include <pthread.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// Shortened long-press times for most tests; the product's own are tested once.
constexpr long kOnOffMs = 600;
constexpr long kBackMs = 300;
// The thread notices an expiry at once; allow for a busy test machine.
constexpr long kLateMs = 1000;
// The longest the key manager's thread waits before it looks at its flag.
constexpr long kThreadWaitMs = 250;

struct Record {
    Key key;
    Event event;
    long ms;  // since the test's start
    bool onTestThread;
};

std::mutex gMutex;
std::vector<Record> gRecords;
Clock::time_point gStart;
pthread_t gTestThread;

int recordEvent(Key key, Event event)
{
    const long ms = static_cast<long>(std::chrono::duration_cast<milliseconds>(Clock::now() - gStart).count());
    std::lock_guard<std::mutex> guard(gMutex);
    gRecords.push_back({key, event, ms, pthread_equal(pthread_self(), gTestThread) != 0});
    return 1;
}

int addTen(Key, Event)
{
    return 10;
}

std::vector<Record> records()
{
    std::lock_guard<std::mutex> guard(gMutex);
    return gRecords;
}

DFBWindowEvent windowEvent(int keyCode, DFBWindowEventType type)
{
    DFBWindowEvent e{};
    e.clazz = DFEC_WINDOW;
    e.type = type;
    e.key_code = keyCode;
    return e;
}

int press(int keyCode)
{
    DFBWindowEvent e = windowEvent(keyCode, DWET_KEYDOWN);
    return handleWindowEvent(nullptr, &e);
}

int release(int keyCode)
{
    DFBWindowEvent e = windowEvent(keyCode, DWET_KEYUP);
    return handleWindowEvent(nullptr, &e);
}

void sleepMs(long ms)
{
    std::this_thread::sleep_for(milliseconds(ms));
}

long msSinceStart()
{
    return static_cast<long>(std::chrono::duration_cast<milliseconds>(Clock::now() - gStart).count());
}

void restartRecords()
{
    std::lock_guard<std::mutex> guard(gMutex);
    gRecords.clear();
    gStart = Clock::now();
}

// On a busy machine the key manager's thread may be late; waiting for the
// long press before releasing keeps the order of events under test.
bool waitForLongPress(Key key)
{
    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(10);
    do {
        for (const Record& r : records()) {
            if (r.key == key && r.event == EVENT_LONG_PRESS) {
                return true;
            }
        }
        sleepMs(5);
    } while (Clock::now() < deadline);
    return false;
}

bool waitFor(const std::function<bool()>& done)
{
    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(10);
    while (!done()) {
        if (Clock::now() > deadline) {
            return false;
        }
        sleepMs(5);
    }
    return true;
}

// Runs a timed sequence until this thread kept to its timing: a sequence
// returns false when the thread was held up so long that a long press could
// rightly have come where the test expects none.
template <typename Sequence>
void runOnTime(Sequence sequence)
{
    for (int attempt = 0; attempt < 5; ++attempt) {
        if (sequence()) {
            return;
        }
    }
    ADD_FAILURE() << "the machine is too busy to keep to the key times";
}

class KeyManagerTest : public ::testing::Test {
protected:
    void SetUp() override { startWith(kOnOffMs, kBackMs); }

    // The releases disarm whatever a previous test left armed, before init
    // starts a thread that would report an expiry it finds; init then
    // forgets every callback they reached.
    void startWith(long onOffMs, long backMs)
    {
        KeyManager& km = KeyManager::getInstance();
        km.handleKeyEvent(KEY_ON_OFF, EVENT_RELEASE);
        km.handleKeyEvent(KEY_BACK, EVENT_RELEASE);
        ASSERT_EQ(0, km.init(onOffMs, backMs));
        {
            std::lock_guard<std::mutex> guard(gMutex);
            gRecords.clear();
            gStart = Clock::now();
            gTestThread = pthread_self();
        }
        ASSERT_EQ(0, addKeyEventCallback(recordEvent));
    }
};

TEST_F(KeyManagerTest, WindowKeyEventsBecomeLogicalKeyEvents)
{
    struct Case {
        int code;
        DFBWindowEventType type;
        Key key;
        Event event;
    } cases[] = {
        {116, DWET_KEYDOWN, KEY_ON_OFF, EVENT_PRESS},
        {116, DWET_KEYUP, KEY_ON_OFF, EVENT_RELEASE},
        {104, DWET_KEYDOWN, KEY_BACK, EVENT_PRESS},
        {104, DWET_KEYUP, KEY_BACK, EVENT_RELEASE},
        {30, DWET_KEYDOWN, KEY_NONE, EVENT_PRESS},
        {30, DWET_KEYUP, KEY_NONE, EVENT_RELEASE},
        {-1, DWET_KEYDOWN, KEY_NONE, EVENT_PRESS},
        {116, DWET_BUTTONDOWN, KEY_ON_OFF, EVENT_NONE},
        {117, DWET_WHEEL, KEY_NONE, EVENT_NONE},
    };
    KeyManager& km = KeyManager::getInstance();
    for (const Case& c : cases) {
        DFBWindowEvent e = windowEvent(c.code, c.type);
        EXPECT_EQ(1, handleWindowEvent(nullptr, &e)) << c.code;
        const std::vector<Record> r = records();
        ASSERT_FALSE(r.empty());
        EXPECT_EQ(c.key, r.back().key) << c.code << " type " << c.type;
        EXPECT_EQ(c.event, r.back().event) << c.code << " type " << c.type;
        EXPECT_TRUE(r.back().onTestThread);
    }
    EXPECT_EQ(sizeof cases / sizeof cases[0], records().size());
    // Unknown codes and types are answered from the maps without growing them.
    EXPECT_EQ(2u, km.keyCodeCount());
    EXPECT_EQ(2u, km.eventTypeCount());
    EXPECT_EQ(2u, km.longPressTimerCount());

    EXPECT_EQ(-1, handleWindowEvent(nullptr, nullptr));
    EXPECT_EQ(sizeof cases / sizeof cases[0], records().size());
}

TEST_F(KeyManagerTest, ResultIsTheSumOfAllCallbacksEachHeldOnce)
{
    addKeyEventCallback(recordEvent);
    addKeyEventCallback(addTen);
    addKeyEventCallback(nullptr);
    EXPECT_EQ(11, press(104));
    EXPECT_EQ(11, release(104));
    EXPECT_EQ(2u, records().size()) << "a callback added twice is called once";

    // A new init forgets the callbacks.
    ASSERT_EQ(0, KeyManager::getInstance().init(kOnOffMs, kBackMs));
    EXPECT_EQ(0, press(116));
    EXPECT_EQ(0, release(116));
    EXPECT_EQ(2u, records().size());
}

TEST_F(KeyManagerTest, LongPressFollowsOnlyAHoldPastTheKeysOwnTime)
{
    struct Case {
        int code;
        Key key;
        long holdMs;
        long longPressMs;  // 0: none expected
        long releaseBeforeMs;  // a short hold: released before the key's own time
    } cases[] = {
        {116, KEY_ON_OFF, kOnOffMs - 300, 0, kOnOffMs},
        {116, KEY_ON_OFF, kOnOffMs + 250, kOnOffMs, 0},
        {104, KEY_BACK, kBackMs - 200, 0, kBackMs},
        {104, KEY_BACK, kBackMs + 250, kBackMs, 0},
        // however long it is held, one long press only
        {104, KEY_BACK, 4 * kBackMs, kBackMs, 0},
        // an unknown key has no long press
        {30, KEY_NONE, kOnOffMs + 250, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "key code " << c.code << " held " << c.holdMs << " ms");
        runOnTime([&] {
            restartRecords();
            press(c.code);
            sleepMs(c.holdMs);
            if (c.longPressMs != 0) {
                EXPECT_TRUE(waitForLongPress(c.key));
            }
            const long heldMs = msSinceStart();
            release(c.code);
            sleepMs(100);
            return c.releaseBeforeMs == 0 || heldMs < c.releaseBeforeMs;
        });
        const std::vector<Record> r = records();
        ASSERT_EQ(c.longPressMs != 0 ? 3u : 2u, r.size());
        EXPECT_EQ(c.key, r.front().key);
        EXPECT_EQ(EVENT_PRESS, r.front().event);
        EXPECT_EQ(c.key, r.back().key);
        EXPECT_EQ(EVENT_RELEASE, r.back().event);
        if (c.longPressMs != 0) {
            EXPECT_EQ(c.key, r[1].key);
            EXPECT_EQ(EVENT_LONG_PRESS, r[1].event);
            EXPECT_GE(r[1].ms, c.longPressMs);
            EXPECT_LE(r[1].ms, c.longPressMs + kLateMs);
            EXPECT_FALSE(r[1].onTestThread) << "long presses come from the key manager's thread";
        }
    }
}

TEST_F(KeyManagerTest, SecondPressRearmsFromTheNewPress)
{
    long second = 0;
    runOnTime([&] {
        restartRecords();
        press(104);
        sleepMs(kBackMs - 150);
        second = msSinceStart();
        press(104);
        sleepMs(kBackMs);
        EXPECT_TRUE(waitForLongPress(KEY_BACK));
        release(104);
        return second < kBackMs;
    });
    const std::vector<Record> r = records();
    ASSERT_EQ(4u, r.size());
    EXPECT_EQ(EVENT_LONG_PRESS, r[2].event);
    EXPECT_GE(r[2].ms, second + kBackMs);
}

TEST_F(KeyManagerTest, HardKeyRecordsPressTheLowestOfTheFirstFiveButtons)
{
    struct Case {
        uint8_t mode;
        uint8_t buttons;
        Key key;  // KEY_NONE: nothing fired
    } cases[] = {
        {0x00, 0x0A, KEY_BUTTON_2},  // button_2 and button_4
        {0x00, 0x01, KEY_BUTTON_1},
        {0x00, 0x10, KEY_BUTTON_5},
        {0xFF, 0x1F, KEY_BUTTON_1},
        {0x00, 0x40, KEY_NONE},  // button_7 alone
        {0x00, 0xE0, KEY_NONE},
        {0xFF, 0x00, KEY_NONE},
    };
    for (const Case& c : cases) {
        const size_t before = records().size();
        const hard_key_t rec = {0xAA, c.mode, c.buttons};
        EXPECT_EQ(c.key != KEY_NONE ? 1 : 0, handleHardkeyEvent(&rec)) << int(c.buttons);
        const std::vector<Record> r = records();
        if (c.key == KEY_NONE) {
            EXPECT_EQ(before, r.size()) << int(c.buttons);
        } else {
            ASSERT_EQ(before + 1, r.size()) << int(c.buttons);
            EXPECT_EQ(c.key, r.back().key);
            EXPECT_EQ(EVENT_PRESS, r.back().event);
        }
    }
    EXPECT_EQ(-1, handleHardkeyEvent(nullptr));
    // Hard keys have neither release nor long press.
    const size_t fired = records().size();
    sleepMs(kOnOffMs + 100);
    EXPECT_EQ(fired, records().size());
}

TEST_F(KeyManagerTest, DeinitStopsLongPressesAndInitStartsThemAgain)
{
    KeyManager& km = KeyManager::getInstance();
    press(104);
    const auto t0 = Clock::now();
    ASSERT_EQ(0, km.deinit());
    EXPECT_LT(Clock::now() - t0, milliseconds(kThreadWaitMs + kLateMs)) << "the thread leaves within its wait";
    EXPECT_FALSE(km.isRunning());
    press(116);
    sleepMs(kOnOffMs + 100);
    ASSERT_EQ(2u, records().size()) << "key events still flow, long presses do not";

    startWith(kOnOffMs, kBackMs);
    EXPECT_TRUE(km.isRunning());
    press(104);
    EXPECT_TRUE(waitForLongPress(KEY_BACK));
    release(104);
    const std::vector<Record> r = records();
    ASSERT_EQ(3u, r.size());
    EXPECT_EQ(EVENT_LONG_PRESS, r[1].event);
}

// The manager's thread held up in a callback: the first long press of the
// on/off key waits there until the test lets it go.
struct Holdup {
    std::mutex mutex;
    std::condition_variable changed;
    bool holding = false;
    bool released = false;
};
Holdup gHoldup;

int holdOnFirstOnOffLongPress(Key key, Event event)
{
    if (key != KEY_ON_OFF || event != EVENT_LONG_PRESS) {
        return 0;
    }
    std::unique_lock<std::mutex> lock(gHoldup.mutex);
    if (!gHoldup.holding) {
        gHoldup.holding = true;
        gHoldup.changed.notify_all();
        gHoldup.changed.wait(lock, [] { return gHoldup.released; });
    }
    return 0;
}

void letGo()
{
    std::lock_guard<std::mutex> lock(gHoldup.mutex);
    gHoldup.released = true;
    gHoldup.changed.notify_all();
}

// Waits until the monotonic clock has passed when.
void waitPast(Clock::time_point when)
{
    while (Clock::now() <= when) {
        sleepMs(5);
    }
}

// Two long presses that fell due while the thread was held up come in the
// order they fell due: the back key's, armed first, before the on/off key's.
TEST_F(KeyManagerTest, LongPressesDueWhileTheThreadWasHeldUpComeInTheirOrder)
{
    startWith(200, 400);
    addKeyEventCallback(holdOnFirstOnOffLongPress);
    struct LetGo {
        ~LetGo() { letGo(); }
    } letGoAtEnd;
    press(116);
    {
        std::unique_lock<std::mutex> lock(gHoldup.mutex);
        ASSERT_TRUE(gHoldup.changed.wait_for(lock, std::chrono::seconds(10), [] { return gHoldup.holding; }));
    }
    release(116);
    press(104);
    const Clock::time_point backArmed = Clock::now();
    // The on/off key again, due well after the back key.
    waitPast(backArmed + milliseconds(250));
    press(116);
    const Clock::time_point onOffArmed = Clock::now();
    waitPast(std::max(backArmed + milliseconds(400), onOffArmed + milliseconds(200)) + milliseconds(50));
    letGo();
    std::vector<Key> longPresses;
    ASSERT_TRUE(waitFor([&] {
        longPresses.clear();
        for (const Record& r : records()) {
            if (r.event == EVENT_LONG_PRESS) {
                longPresses.push_back(r.key);
            }
        }
        return longPresses.size() >= 3;
    }));
    release(116);
    release(104);
    EXPECT_EQ((std::vector<Key>{KEY_ON_OFF, KEY_BACK, KEY_ON_OFF}), longPresses);
}

// The product's own long-press times, and what they mean for both keys held
// together: the back key's long press first, each once, the releases after.
TEST_F(KeyManagerTest, ProductTimesAreFourSecondsForOnOffAndTwoForBack)
{
    startWith(KeyManager::DEFAULT_KEY_ON_OFF_TIMEOUT_MS, KeyManager::DEFAULT_KEY_BACK_TIMEOUT_MS);
    KeyManager& km = KeyManager::getInstance();
    EXPECT_EQ(4000, km.longPressMs(KEY_ON_OFF));
    EXPECT_EQ(2000, km.longPressMs(KEY_BACK));
    EXPECT_EQ(0, km.longPressMs(KEY_BUTTON_1));
    press(116);
    press(104);
    ASSERT_TRUE(waitForLongPress(KEY_ON_OFF));
    release(116);
    release(104);
    const std::vector<Record> r = records();
    ASSERT_EQ(6u, r.size());
    EXPECT_EQ(KEY_BACK, r[2].key);
    EXPECT_EQ(EVENT_LONG_PRESS, r[2].event);
    EXPECT_EQ(KEY_ON_OFF, r[3].key);
    EXPECT_EQ(EVENT_LONG_PRESS, r[3].event);
    EXPECT_EQ(EVENT_RELEASE, r[4].event);
    EXPECT_EQ(EVENT_RELEASE, r[5].event);
}

}  // namespace
