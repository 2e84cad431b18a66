// The charging ring over a test page's descriptor, on the headless toolkit
// with the info manager's slots set by the test: the pictures per charging
// state, the image sets, each animation's frames in order, the end-time
// message, and bursts of updates and stops from two threads.
#include "charging_ring.h"

#include "info_manager_slots.h"
#include "ui_harness.h"

#include <lite/box.h>
#include <lite/test_hooks.h>

#include <dirent.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

using namespace keytest;

namespace {

// The green, red, blue and yellow files of a set.
#define IMG(prefix, name) "/usr/local/share/zol/image/" prefix name ".png"
// Expands to initialisers in the order green, red, five blue, five yellow, which has to match the
// members of ChargingRingImages after the white picture. The argument must be a string literal,
// because IMG joins adjacent literals into one path.
#define RING_SET(p)                                                                                            \
    IMG(p, "green"), IMG(p, "red"),                                                                             \
        {IMG(p, "blue_040"), IMG(p, "blue_055"), IMG(p, "blue_070"), IMG(p, "blue_085"), IMG(p, "blue_100")},  \
    {                                                                                                          \
        IMG(p, "yellow_040"), IMG(p, "yellow_055"), IMG(p, "yellow_070"), IMG(p, "yellow_085"),                \
            IMG(p, "yellow_100")                                                                               \
    }

const ChargingRingImages kConductive = {"/usr/local/share/zol/image/vehicle_charging_ring_slider_white.png",
                                        RING_SET("vehicle_charging_ring_slider_")};
// This set has no white picture of its own; the tests expect the conductive one to stay in place
// when this set is used.
const ChargingRingImages kInductive = {nullptr, RING_SET("vehicle_charging_inductive_slider_")};

// What the page's hooks saw: (state, raw mode) per update, and stops.
std::mutex hookMutex;
// Both records are guarded by hookMutex, because the stop hook can run on a second thread while
// the test's own thread updates the ring.
std::vector<std::pair<int, uint32_t>> updates;
int stops;

void afterUpdate(ChargingRing*, int state, uint32_t rawMode)
{
    std::lock_guard<std::mutex> lock(hookMutex);
    updates.emplace_back(state, rawMode);
}

void afterStop(ChargingRing*)
{
    std::lock_guard<std::mutex> lock(hookMutex);
    ++stops;
}

ChargingRingPage page(bool leadIn)
{
    return ChargingRingPage{"testRing", {0, 87, 240, 70}, &kConductive, &kInductive,
                            "/usr/local/share/zol/image/vehicle_charging_plug_slider.png",
                            CHARGING_SET_CONDUCTIVE, leadIn, "[%s][%d]:cancel chargingThreadId = %lu",
                            afterUpdate, afterStop};
}

// The two descriptors differ only in the lead-in flag. They live as long as the process, like the
// ring storage below.
const ChargingRingPage kPlainPage = page(false);
const ChargingRingPage kLeadInPage = page(true);

// The vehicle's data as the ring reads it.
std::atomic<int> connection{1};
// These are atomic, so a slot may be read on one thread while the test stores a new value on
// another.
std::atomic<uint32_t> chargingState{0};
std::atomic<uint32_t> rawMode{1};

void setVehicle()
{
    InfoManager* im = getInfoManager();
    // The slots read the globals at each call, so a test changes the vehicle by storing a value
    // and need not set the slots again.
    im_slot<170>(im) = [] { return connection.load(); };
    im_slot<265>(im) = [] { return chargingState.load(); };
    im_slot<264>(im) = [] { return rawMode.load(); };
}

// --- Frame order ------------------------------------------------------------
// The animations pause through the ring's sleep: the recorder notes the
// frame shown at each pause and its length, then yields for a moment
// instead of sleeping.

ChargingRing* recorded;
// Guards the steps: the animation's thread appends to them while the test's thread clears and
// copies them.
std::mutex stepMutex;
std::vector<std::pair<std::string, int>> steps;
// The longest sequence compared is 25 steps, a lead-in and two cycles of twelve. The cap leaves
// room for that and stops a looping animation from growing the list without end.
constexpr size_t kStepsKept = 40;

// The pictures shown, each marked "(empty)" when it shows without its
// picture decoded.
std::string shownFrame(const ChargingRing* ring)
{
    // Pictures visible together are joined with a plus in the order of the calls below, so green
    // and the last blue frame would read "green+blue100". A frame left over from another state
    // therefore shows up in a comparison. The plug is not included; tests check it apart.
    std::string shown;
    auto add = [&](LiteImage* image, const std::string& name) {
        if (image != nullptr && lite_is_box_visible(LITE_BOX(image))) {
            shown += shown.empty() ? name : "+" + name;
            if (lite_test_image_has_picture(image) == 0) {
                shown += "(empty)";
            }
        }
    };
    static const char* const kFrames[] = {"040", "055", "070", "085", "100"};
    add(ring->white, "white");
    add(ring->green, "green");
    add(ring->red, "red");
    for (int i = 0; i < kChargingRingFrames; ++i) {
        add(ring->blue[i], std::string("blue") + kFrames[i]);
        add(ring->yellow[i], std::string("yellow") + kFrames[i]);
    }
    return shown.empty() ? "-" : shown;
}

// Stands in for the ring's sleepMs and so runs on the animation's thread. The step holds the frame
// visible when the pause begins and the length asked for, not the time really spent.
void recordingSleep(int ms)
{
    {
        std::lock_guard<std::mutex> lock(stepMutex);
        if (steps.size() < kStepsKept) {
            steps.emplace_back(shownFrame(recorded), ms);
        }
    }
    // The pause is outside the lock, so a test reading the steps does not wait for it.
    usleep(500);
}

std::vector<std::pair<std::string, int>> recordedSteps()
{
    std::lock_guard<std::mutex> lock(stepMutex);
    return steps;
}

size_t threadCount()
{
    // Linux lists one directory per thread here, and the entries "." and ".." are skipped. The
    // result is 0 if the directory can't be opened.
    size_t n = 0;
    if (DIR* d = opendir("/proc/self/task")) {
        while (dirent* e = readdir(d)) {
            n += e->d_name[0] != '.' ? 1 : 0;
        }
        closedir(d);
    }
    return n;
}

// One ring at a time, at one place: the ring stays known to the process's
// exit, which ends a running animation.
alignas(ChargingRing) unsigned char ringStorage[sizeof(ChargingRing)];

// Gives each test a ring in the screen's window, with the vehicle back at connection 1, state 0
// and raw mode 1 and with empty records. A test first calls make(), then drives the ring through
// update(), which relies on ring_ being set.
class ChargingRingTest : public ui::ScreenTest {
protected:
    void SetUp() override
    {
        ui::ScreenTest::SetUp();
        setVehicle();
        connection = 1;
        chargingState = 0;
        rawMode = 1;
        {
            std::lock_guard<std::mutex> lock(hookMutex);
            updates.clear();
            stops = 0;
        }
        {
            std::lock_guard<std::mutex> lock(stepMutex);
            steps.clear();
        }
    }

    void TearDown() override
    {
        // The ring is stopped while the window's boxes are still there; an animation running past
        // the base class's tear-down would go on working with pictures of a window taken down. A
        // test that made no ring has nothing to stop.
        if (ring_ != nullptr) {
            stopChargingRing(ring_);
        }
        ui::ScreenTest::TearDown();
    }

    ChargingRing* make(const ChargingRingPage* p, bool record = false)
    {
        // Every test builds its ring at the same address. The previous test's tear-down has
        // stopped its animation by then, so no thread is still using the storage.
        ring_ = new (ringStorage) ChargingRing(makeChargingRing(p));
        if (record) {
            // The recorder is in place before the ring is created and so before the first update
            // can start an animation; its thread reads both without a lock.
            recorded = ring_;
            ring_->sleepMs = recordingSleep;
        }
        createChargingRing(ring_, win_->box);
        return ring_;
    }

    void update(int state, uint32_t mode)
    {
        // The vehicle's values are stored before the call, since the ring takes them from the
        // slots rather than from arguments.
        chargingState = static_cast<uint32_t>(state);
        rawMode = mode;
        updateChargingRing(ring_);
    }

    bool kindBecomes(int kind)
    {
        // Polls, for use where the kind may take a moment to appear. Where a test reads
        // animationKind directly after a call, as after stopChargingRing, it claims more: the
        // animation had ended when the call returned.
        return ui::waitUntil([&] { return ring_->animationKind.load() == kind; });
    }

    std::string imageOf(LiteImage* image) { return lite_get_image_name(image); }
    bool visible(LiteImage* image) { return lite_is_box_visible(LITE_BOX(image)) != 0; }

    ChargingRing* ring_ = nullptr;
};

TEST_F(ChargingRingTest, EachStateShowsItsPictureAndTheDumpNamesIt)
{
    make(&kPlainPage);
    struct Case {
        int state;
        uint32_t mode;
        const char* shown;  // static pictures and plug
        bool plug;
        int kind;
        const char* dump;
    };
    // One ring goes through all rows, so each row also checks that the pictures of the row before
    // are gone: blue100 alone must show after the active animation. In the second row, raw mode 3
    // hides ring and plug in state 0, yet the dump still names the white picture.
    const Case cases[] = {
        {0, 1, "white", true, 0, "vehicle_charging_ring_slider_white.png"},
        {0, 3, "-", false, 0, "vehicle_charging_ring_slider_white.png"},
        {1, 1, "", true, CHARGING_ANIMATION_INIT, "chargingAnimation:init"},
        {2, 1, "", true, CHARGING_ANIMATION_ACTIVE, "chargingAnimation:active"},
        {3, 1, "blue100", true, 0, "vehicle_charging_ring_slider_blue_100.png"},
        {4, 1, "green", true, 0, "vehicle_charging_ring_slider_green.png"},
        {5, 1, "", true, CHARGING_ANIMATION_ERROR, "chargingAnimation:error"},
        {7, 1, "-", false, 0, "chargingAnimation:none"},
        {15, 1, "-", false, 0, "chargingAnimation:none"},
    };
    for (const Case& c : cases) {
        update(c.state, c.mode);
        EXPECT_TRUE(kindBecomes(c.kind)) << "state " << c.state;
        // Only a standing picture can be compared; with an animation, the frame visible depends on
        // the moment.
        if (c.kind == 0) {
            EXPECT_EQ(c.shown, shownFrame(ring_)) << "state " << c.state;
        }
        EXPECT_EQ(c.plug, visible(ring_->plug)) << "state " << c.state;
        EXPECT_STREQ(c.dump, chargingRingPicture(ring_)) << "state " << c.state;
    }
    std::lock_guard<std::mutex> lock(hookMutex);
    // The hook runs once per update, so the records line up with the rows and index 1 is the row
    // with raw mode 3.
    ASSERT_EQ(sizeof cases / sizeof cases[0], updates.size());
    EXPECT_EQ(std::make_pair(0, uint32_t{3}), updates[1]) << "the page's part follows with the state and raw mode";
}

TEST_F(ChargingRingTest, AKeyOutOfRangeShowsNeitherRingNorPlugWhateverTheDataSaid)
{
    make(&kPlainPage);
    update(2, 1);
    ASSERT_TRUE(kindBecomes(CHARGING_ANIMATION_ACTIVE));
    // Both values count as out of range, while the set-up's 1 does not. The first pass ends a
    // running animation, the second starts from an empty ring.
    for (int status : {2, -1}) {
        connection = status;
        update(2, 1);
        EXPECT_TRUE(kindBecomes(CHARGING_ANIMATION_NONE));
        EXPECT_EQ("-", shownFrame(ring_));
        EXPECT_FALSE(visible(ring_->plug));
        EXPECT_STREQ("chargingAnimation:none", chargingRingPicture(ring_));
        std::lock_guard<std::mutex> lock(hookMutex);
        // The hook is given the invalid state, not the 2 that the vehicle's data still reports.
        EXPECT_EQ(CHARGING_STATE_INVALID, updates.back().first);
    }
}

TEST_F(ChargingRingTest, TheSameAnimationTwiceRunsOnAndAnotherReplacesIt)
{
    make(&kPlainPage);
    update(2, 1);
    ASSERT_TRUE(kindBecomes(CHARGING_ANIMATION_ACTIVE));
    // The thread's handle serves as its identity: the second update with the same state must leave
    // this very thread running.
    const pthread_t active = ring_->animation.handle();
    update(2, 1);
    EXPECT_TRUE(pthread_equal(active, ring_->animation.handle())) << "not restarted";

    update(5, 1);
    ASSERT_TRUE(kindBecomes(CHARGING_ANIMATION_ERROR));
    update(2, 1);
    ASSERT_TRUE(kindBecomes(CHARGING_ANIMATION_ACTIVE));
    EXPECT_FALSE(visible(ring_->red)) << "the error animation's clean-up hid its ring";

    update(3, 1);
    EXPECT_EQ(CHARGING_ANIMATION_NONE, ring_->animationKind.load());
    EXPECT_EQ("blue100", shownFrame(ring_)) << "pause after active: only blue 100";
    // trylock gives 0 only when nobody holds the mutex, so a clean-up that kept it would show here
    // as EBUSY. The unlock that follows puts the mutex back as it was found.
    EXPECT_EQ(0, pthread_mutex_trylock(&ring_->animationMutex)) << "the clean-up gave the token back";
    pthread_mutex_unlock(&ring_->animationMutex);
}

// The range page's layout change takes the ring away while it turns and
// builds it again later with the set of the vehicle's charging mode.
TEST_F(ChargingRingTest, DestroyedWhileTurningItLeavesNoThreadAndIsMadeAgain)
{
    make(&kPlainPage);
    update(2, 1);
    ASSERT_TRUE(kindBecomes(CHARGING_ANIMATION_ACTIVE));
    // Taken before the ring goes, to count the boxes it removes from the window: with five frames
    // per colour, 2 + 10 + 2 = 14.
    const int children = win_->box->num_children;
    destroyChargingRing(ring_);
    EXPECT_EQ(CHARGING_ANIMATION_NONE, ring_->animationKind.load()) << "joined before its pictures went";
    EXPECT_FALSE(ring_->animation.started());
    EXPECT_EQ(nullptr, ring_->plug);
    EXPECT_EQ(nullptr, ring_->blue[4]);
    EXPECT_EQ(children - 2 - 2 * kChargingRingFrames - 2, win_->box->num_children) << "plug, white, green, red, frames";
    EXPECT_EQ(0, pthread_mutex_trylock(&ring_->animationMutex)) << "the token given back";
    pthread_mutex_unlock(&ring_->animationMutex);

    // Made again with no set (raw mode 2 or 3): only the white ring loaded.
    createChargingRingWithSet(ring_, win_->box, 0);
    EXPECT_EQ(0, ring_->imageSetMode);
    EXPECT_STREQ("vehicle_charging_ring_slider_white.png", lite_get_image_name(ring_->white));
    const char* green = lite_get_image_name(ring_->green);
    // A null name and an empty one both mean that no picture was loaded.
    EXPECT_TRUE(green == nullptr || *green == '\0') << green;
    // Raw mode 0 now picks the inductive set, which has to load the green picture that the ring
    // was made without.
    update(4, 0);
    EXPECT_EQ(CHARGING_SET_INDUCTIVE, ring_->imageSetMode);
    EXPECT_EQ("green", shownFrame(ring_));
}

TEST_F(ChargingRingTest, TheSetFollowsTheRawModeAndTheWhiteRingStaysConductive)
{
    make(&kPlainPage);
    // Raw mode 0 chooses the inductive set and 1 the conductive one; 2 and 3 leave the set in use
    // as it is, which the steps below try from both sides.
    update(4, 0);
    EXPECT_EQ("vehicle_charging_inductive_slider_green.png", imageOf(ring_->green));
    EXPECT_EQ("vehicle_charging_inductive_slider_blue_100.png", imageOf(ring_->blue[4]));
    EXPECT_EQ("vehicle_charging_ring_slider_white.png", imageOf(ring_->white));
    EXPECT_EQ(CHARGING_SET_INDUCTIVE, ring_->imageSetMode);
    EXPECT_FALSE(visible(ring_->plug)) << "inductive: no plug";

    // An animation's frames come from the set in use when it starts.
    for (uint32_t mode : {2u, 3u}) {
        // State 1 shows the yellow frames, so their first file name tells which set the animation
        // took.
        update(1, mode);
        EXPECT_EQ(CHARGING_SET_INDUCTIVE, ring_->imageSetMode) << "mode " << mode << " keeps the last set";
        EXPECT_FALSE(visible(ring_->plug));
        EXPECT_EQ("vehicle_charging_inductive_slider_yellow_040.png", imageOf(ring_->yellow[0]));
    }
    update(5, 0);
    EXPECT_EQ("vehicle_charging_inductive_slider_red.png", imageOf(ring_->red));
    update(2, 0);
    EXPECT_EQ("vehicle_charging_inductive_slider_blue_085.png", imageOf(ring_->blue[3]));
    // A change of the set while an animation runs brings its frames along.
    update(2, 1);
    EXPECT_EQ("vehicle_charging_ring_slider_blue_085.png", imageOf(ring_->blue[3]));
    EXPECT_EQ(1, lite_test_image_has_picture(ring_->blue[3]));
    EXPECT_EQ("vehicle_charging_ring_slider_green.png", imageOf(ring_->green));
    EXPECT_TRUE(visible(ring_->plug));
    update(5, 3);
    EXPECT_EQ(CHARGING_SET_CONDUCTIVE, ring_->imageSetMode);
    EXPECT_TRUE(visible(ring_->plug)) << "mode 3 keeps the conductive set and its plug";
}

// The frames of an animation are decoded while it runs and only then;
// the rings that stand still keep theirs.
TEST_F(ChargingRingTest, AnAnimationsFramesAreDecodedOnlyWhileItRuns)
{
    make(&kPlainPage);
    // Names the decoded pictures among red, blue and yellow, whether visible or not. White, green
    // and plug are checked one by one below.
    auto decoded = [this] {
        std::string names;
        auto add = [&](LiteImage* image, const std::string& name) {
            if (lite_test_image_has_picture(image) != 0) {
                names += names.empty() ? name : "+" + name;
            }
        };
        static const char* const kFrames[] = {"040", "055", "070", "085", "100"};
        add(ring_->red, "red");
        for (int i = 0; i < kChargingRingFrames; ++i) {
            add(ring_->blue[i], std::string("blue") + kFrames[i]);
            add(ring_->yellow[i], std::string("yellow") + kFrames[i]);
        }
        return names;
    };
    // The last blue frame is also the standing picture of state 3, so it stays decoded when the
    // other frames are released.
    const std::string standing = "blue100";
    EXPECT_EQ(standing, decoded()) << "made";
    EXPECT_EQ(1, lite_test_image_has_picture(ring_->white));
    EXPECT_EQ(1, lite_test_image_has_picture(ring_->green));
    EXPECT_EQ(1, lite_test_image_has_picture(ring_->plug));
    struct Case {
        int state;
        const char* decoded;
    };
    // The order matters: going from 1 to 2 checks that one animation's frames are released as the
    // next one's are decoded, and the rows 3, 4, 0 and 15 check the release with no animation to
    // follow.
    const Case cases[] = {
        {1, "yellow040+yellow055+yellow070+yellow085+blue100+yellow100"},
        {2, "blue040+blue055+blue070+blue085+blue100"},
        {5, "red+blue100"},
        {3, "blue100"},
        {1, "yellow040+yellow055+yellow070+yellow085+blue100+yellow100"},
        {4, "blue100"},
        {2, "blue040+blue055+blue070+blue085+blue100"},
        {0, "blue100"},
        {5, "red+blue100"},
        {15, "blue100"},
    };
    for (const Case& c : cases) {
        // The check comes straight after the update, without waiting, so decoding and release have
        // to be finished when updateChargingRing returns.
        update(c.state, 1);
        EXPECT_EQ(c.decoded, decoded()) << "state " << c.state;
    }
    update(2, 1);
    ASSERT_TRUE(kindBecomes(CHARGING_ANIMATION_ACTIVE));
    stopChargingRing(ring_);
    EXPECT_EQ(standing, decoded()) << "stopped";
    // The yellow frames are decoded again, so that cancelling alone is shown to release them as
    // stopping does.
    update(1, 1);
    cancelChargingAnimation(ring_);
    EXPECT_EQ(standing, decoded()) << "cancelled";
}

using Steps = std::vector<std::pair<std::string, int>>;

// The first n recorded steps once that many are there.
Steps firstSteps(size_t n)
{
    EXPECT_TRUE(ui::waitUntil([n] { return recordedSteps().size() >= n; }));
    Steps all = recordedSteps();
    // Steps recorded beyond n are cut off. If the wait ran out, the shorter list keeps its own
    // length instead of being padded with empty steps, so the comparison shows what was recorded.
    all.resize(std::min(all.size(), n));
    return all;
}

TEST_F(ChargingRingTest, EachAnimationShowsItsFramesInOrder)
{
    // One cycle of each animation as frame and pause in milliseconds. Init takes 900 in all and
    // ends with an empty ring.
    const Steps init = {{"yellow100", 250}, {"yellow085", 100}, {"yellow070", 100},
                        {"yellow055", 140}, {"yellow040", 160}, {"-", 150}};
    // Twelve steps of 75 make 900. The way down stops at blue055, because the next cycle opens
    // with blue040; a blue040 here would show it twice running.
    const Steps active = {{"blue040", 75}, {"blue055", 75}, {"blue070", 75}, {"blue085", 75},
                          {"blue100", 75}, {"blue100", 75}, {"blue100", 75}, {"blue100", 75},
                          {"blue100", 75}, {"blue085", 75}, {"blue070", 75}, {"blue055", 75}};
    // Three flashes of red, the last followed by a longer gap: 5 times 200 and then 1000 make
    // 2000.
    const Steps error = {{"red", 200}, {"-", 200}, {"red", 200}, {"-", 200}, {"red", 200}, {"-", 1000}};
    const std::pair<int, const Steps*> animations[] = {{1, &init}, {2, &active}, {5, &error}};
    make(&kPlainPage, true);
    for (const auto& a : animations) {
        // Stopping comes before clearing, or a last step of the old animation could land in the
        // emptied list and shift the new one's sequence.
        stopChargingRing(ring_);  // the last animation's pauses end here
        {
            std::lock_guard<std::mutex> lock(stepMutex);
            steps.clear();
        }
        update(a.first, 1);
        // Two cycles are compared, so the step from the last frame back to the first is checked
        // too.
        Steps twice = *a.second;
        twice.insert(twice.end(), a.second->begin(), a.second->end());
        EXPECT_EQ(twice, firstSteps(twice.size())) << "state " << a.first;
    }
}

TEST_F(ChargingRingTest, TheDetailPagesActiveAnimationLeadsInAndLeavesEachCyclesFirstStepEmpty)
{
    make(&kLeadInPage, true);
    update(2, 1);
    // The same twelve steps as on the plain page, but with an empty ring where blue040 would be.
    const Steps cycle = {{"-", 75},       {"blue055", 75}, {"blue070", 75}, {"blue085", 75},
                         {"blue100", 75}, {"blue100", 75}, {"blue100", 75}, {"blue100", 75},
                         {"blue100", 75}, {"blue085", 75}, {"blue070", 75}, {"blue055", 75}};
    // The lead-in of 500 comes once, ahead of the first cycle, and not between cycles: 1 + 12 + 12
    // = 25 steps.
    Steps expected = {{"-", 500}};
    expected.insert(expected.end(), cycle.begin(), cycle.end());
    expected.insert(expected.end(), cycle.begin(), cycle.end());
    EXPECT_EQ(expected, firstSteps(expected.size()));
}

// A burst of updates between the three animations ends with the last one
// running, alone: each replaced thread was joined.
TEST_F(ChargingRingTest, BurstsOfUpdatesEndWithOneThread)
{
    make(&kPlainPage);
    // The baseline is taken with the ring made but before any update, so whatever threads the
    // process already has do not matter.
    const size_t before = threadCount();
    const int cycle[] = {1, 2, 5};
    for (int burst : {1, 2, 5}) {
        for (int i = 0; i < burst * 30; ++i) {
            // Neighbouring updates differ in state, so each one replaces the animation of the one
            // before.
            update(cycle[i % 3], 1);
        }
        // The bursts are 30, 60 and 150 updates, all multiples of three, so the last index leaves
        // 2 and the final state is 5, the error animation.
        const int last = cycle[(burst * 30 - 1) % 3];
        const int kind = last == 1 ? CHARGING_ANIMATION_INIT : last == 2 ? CHARGING_ANIMATION_ACTIVE : CHARGING_ANIMATION_ERROR;
        EXPECT_TRUE(kindBecomes(kind)) << "burst " << burst;
        // Waits for the number, as a thread that has ended may still be listed for a moment.
        EXPECT_TRUE(ui::waitUntil([&] { return threadCount() == before + 1; })) << threadCount() << " threads";
    }
    stopChargingRing(ring_);
    EXPECT_EQ(CHARGING_ANIMATION_NONE, ring_->animationKind.load());
    EXPECT_TRUE(ui::waitUntil([&] { return threadCount() == before; }));
}

// The clean-up before a suspend stops the ring from the lifecycle's thread
// while the UI thread updates it.
TEST_F(ChargingRingTest, StopsFromAnotherThreadDuringUpdatesLeaveNoAnimation)
{
    make(&kPlainPage);
    const size_t before = threadCount();
    std::atomic<bool> done{false};
    // Stops without a pause between calls, so that stops fall at many different points of the
    // updates below.
    std::thread stopper([&] {
        while (!done.load()) {
            stopChargingRing(ring_);
        }
    });
    // State 3 has a standing picture and no animation, so the stops also meet a ring with no
    // thread to end.
    const int cycle[] = {1, 2, 5, 3, 2};
    for (int i = 0; i < 300; ++i) {
        update(cycle[i % 5], 1);
    }
    // The order gives a definite end: once the stopper is joined, no other thread touches the
    // ring, and the closing stop ends what an update after the stopper's last call may have
    // started. The last update is index 299, 299 % 5 = 4, state 2, an animation.
    done = true;
    stopper.join();
    stopChargingRing(ring_);
    EXPECT_EQ(CHARGING_ANIMATION_NONE, ring_->animationKind.load());
    EXPECT_EQ("-", shownFrame(ring_));
    EXPECT_FALSE(visible(ring_->plug));
    EXPECT_TRUE(ui::waitUntil([&] { return threadCount() == before; }));
    std::lock_guard<std::mutex> lock(hookMutex);
    // The closing stop must not be the only one recorded.
    EXPECT_GT(stops, 1);
}

// --- The end time of the charging message -------------------------------------

time_t localAt(int hour, int minute)
{
    // tm_year counts from 1900 and tm_mon from 0, so 2 is the third month. The rest of the
    // structure starts as zero, seconds included.
    struct tm t {};
    t.tm_year = 2026 - 1900;
    t.tm_mon = 2;
    t.tm_mday = 11;  // a Wednesday
    t.tm_hour = hour;
    t.tm_min = minute;
    // A negative value lets mktime work out whether summer time applies, so the hour stays the
    // local one asked for.
    t.tm_isdst = -1;
    return mktime(&t);
}

TEST(ChargingEndTime, TodayAnotherDayAndNoTime)
{
    struct Case {
        int hour, minute;
        uint32_t minutes;
        bool twelve;
        ChargingEnd end;
        const char* text;
        int weekday;
    };
    // Weekdays count from Sunday as 0, so the start is 3. The limit for today is 1440 minutes and
    // not midnight: 22:30 plus 90 gives 12:00 am on weekday 4 and is still today, as is 10:00 plus
    // 1439. 3000 minutes are two days and two hours, so 10:00 becomes 12:00 pm on weekday 5.
    // 0xFFFB still counts as a time, while 0xFFFC, 0xFFFE and 0xFFFF do not.
    const Case cases[] = {
        {10, 0, 90, false, CHARGING_END_TODAY, "11:30", 3},
        {22, 30, 90, true, CHARGING_END_TODAY, "12:00 am", 4},  // end hour 0
        {10, 30, 90, true, CHARGING_END_TODAY, "12:00 pm", 3},  // end hour 12
        {11, 30, 90, true, CHARGING_END_TODAY, "01:00 pm", 3},  // end hour 13
        {9, 5, 0, true, CHARGING_END_TODAY, "09:05 am", 3},
        {10, 0, 1439, false, CHARGING_END_TODAY, "09:59", 4},
        {10, 0, 1440, false, CHARGING_END_ANOTHER_DAY, "10:00", 4},
        {10, 0, 3000, true, CHARGING_END_ANOTHER_DAY, "12:00 pm", 5},
        {10, 0, 0xFFFB, false, CHARGING_END_ANOTHER_DAY, nullptr, -1},
        {10, 0, 0xFFFC, false, CHARGING_END_INVALID, "", -1},
        {10, 0, 0xFFFE, true, CHARGING_END_INVALID, "", -1},
        {10, 0, 0xFFFF, false, CHARGING_END_INVALID, "", -1},
    };
    for (const Case& c : cases) {
        // The buffer starts with a text, so the rows that expect an empty one prove that the
        // function cleared it. The weekday starts at -1, which those rows expect to find
        // afterwards.
        char text[64] = "x";
        int weekday = -1;
        EXPECT_EQ(c.end, chargingEndTime(c.minutes, localAt(c.hour, c.minute), c.twelve, text, sizeof text, &weekday))
            << c.minutes;
        // A row without a text checks only the kind of end.
        if (c.text != nullptr) {
            EXPECT_STREQ(c.text, text) << c.minutes;
            EXPECT_EQ(c.weekday, weekday) << c.minutes;
        }
    }
}

}  // namespace
