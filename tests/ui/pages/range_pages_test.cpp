// The range main page and the range detail page in keyapp's own UI, brought
// up in the test's process: the vehicle comes as the MCU's frames, the main
// page is reached by the user's swipes, and each check reads the page's
// content dump, its widgets' places and the screen.
#include "event_writer.h"
#include "fade.h"
#include "font_by_tag.h"
#include "keyapp_inproc.h"
#include "local_time.h"
#include "page_dump.h"
#include "pages.h"
#include "range/range_parts.h"
#include "standin_images.h"
#include "standin_texts.h"
#include "state.h"
#include "strokes.h"
#include "ui_activity.h"
#include "ui_core_rig.h"
#include "ui_harness.h"
#include "ui_services.h"
#include "vehicle_frames.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <pthread.h>
#include <stdio.h>

#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace keytest;
namespace v = keytest::vehicle;

namespace {

// The page tags that waitDump and lastDump look for in the log: one for the main page's content
// dump, the other for the detail page's.
constexpr const char* kMain = "Hero3";
constexpr const char* kDetail = "Hero31";
// This number is used both as the page index given to goToMainPage and as the state that uiState()
// must reach. settleOnRangePage also picks its swipe direction by comparing states with it, so the
// order of the values matters.
constexpr int kRangeState = 2;
constexpr int kDetailState = 5;
constexpr int kBackKey = 104;
constexpr unsigned kHybrid = 9;
// Type 75 takes the fuel bands of the "other types" table in BandEdgesOfEveryTable, not those of
// 77, 78 and 80. A test that needs those bands changes config_.vehicleType itself.
constexpr unsigned kVehicleType = 75;

// Inside the low-range (or charging-place) icon (691, 413, 46, 36) and
// below the ring's box (678, 411, 62, 36).
constexpr int kIconX = 194, kIconY = 128;
// Inside the ring's box, left of the icon.
constexpr int kRingX = 164, kRingY = 100;
// Inside the scales, right of the symbols: the battery scale covers the
// fuel scale but for its last rows.
constexpr int kScaleX = 200, kScaleY = 200;

std::string sid(const char* tag)
{
    return standin::standInSid(tag);
}

std::string text(const char* tag)
{
    return standin::standInText(tag);
}

uint32_t colourOf(const std::string& picture)
{
    return standin::colourOf(picture);
}

// One pixel stands for a whole picture, because colourOf gives a single colour per picture name.
// The coordinates are the screen's, not the strip's, and the answer names the picture on top at
// that point, not what lies hidden below it.
bool showsPicture(int x, int y, const std::string& picture)
{
    return ui::near(ui::pixel(x, y), colourOf(picture));
}

// Polls, so a picture that is drawn a little after the dump still counts. To check that a picture
// is gone, wait for !showsPicture instead: negating this function would pass on the first time-out
// and report a late removal wrongly.
bool waitPicture(int x, int y, const std::string& picture)
{
    return ui::waitUntil([&] { return showsPicture(x, y, picture); });
}

// The pattern must hold exactly one int conversion. For example "range_fuelscale_phev_%02d.png"
// with 7 gives "range_fuelscale_phev_07.png". A name longer than 95 characters would be cut by
// snprintf.
std::string numbered(const char* pattern, int n)
{
    char name[96];
    snprintf(name, sizeof name, pattern, n);
    return name;
}

// The state is read on the UI thread through onUi and handed back by reference. The result stays
// -1 if the lambda did not run.
int uiState()
{
    int state = -1;
    uicore::onUi([&state] { state = get_current_ui_state(); });
    return state;
}

// The state number alone is not enough: the wait also asks that no UI action is under way, so that
// a caller does not go on in the middle of a page change.
bool waitState(int state)
{
    return ui::waitUntil([state] { return uiState() == state && !isDoingUiAction(getUiControlObj()); }, 20000);
}

// A widget of the window's top level whose dump name (an image's picture,
// a label's string identifier) is name.
struct Widget {
    bool found = false;
    DFBRectangle rect{};
    bool visible = false;
};

// Looks through the direct children of the window's box on the UI thread and returns a copy, so
// the caller holds no pointer into the page. A null window, or a name that no child has, gives
// found == false. If several children share the name, the last one wins, since the loop does not
// stop at a match.
Widget widgetNamed(LiteWindow* window, const std::string& name)
{
    Widget w;
    uicore::onUi([&] {
        if (window == nullptr || window->box == nullptr) {
            return;
        }
        for (int i = 0; i < window->box->num_children; ++i) {
            LiteBox* box = window->box->children[i];
            // The type decides which getter the cast is valid for. A child of another type gives
            // null and is skipped, which also keeps a null pointer out of the string comparison
            // below.
            const char* shown = box->type == LITE_TYPE_LABEL   ? lite_get_label_sid(reinterpret_cast<LiteLabel*>(box))
                                : box->type == LITE_TYPE_IMAGE ? lite_get_image_name(reinterpret_cast<LiteImage*>(box))
                                                               : nullptr;
            if (shown != nullptr && name == shown) {
                w = {true, box->rect, box->is_visible != 0};
            }
        }
    });
    return w;
}

// How many of the pictures the window shows.
int visibleOf(LiteWindow* window, const std::vector<std::string>& pictures)
{
    // A picture without a widget counts as not visible, because Widget starts with visible ==
    // false. Each name is looked up in its own UI-thread call, so the count is taken over several
    // moments and suits a page that has settled.
    int count = 0;
    for (const std::string& p : pictures) {
        count += widgetNamed(window, p).visible ? 1 : 0;
    }
    return count;
}

// The charging rings' animations run on threads of this name.
constexpr const char* kRingThread = "charging ring";

// Counts by the kernel's thread names in /proc, so it sees a thread whichever page started it.
// Linux keeps 15 characters of a thread name; "charging ring" has 13 and fits. The result is -1
// when the directory cannot be opened. Tests compare it with a count taken before the animation,
// not with zero.
int threadsNamed(const std::string& name)
{
    int count = 0;
    DIR* dir = opendir("/proc/self/task");
    if (dir == nullptr) {
        return -1;
    }
    while (const dirent* entry = readdir(dir)) {
        std::ifstream comm(std::string("/proc/self/task/") + entry->d_name + "/comm");
        std::string line;
        // The "." and ".." entries are passed over. A thread that ends between the directory read
        // and the open makes getline fail and is not counted. getline also drops the newline that
        // ends comm, so the names compare equal.
        if (entry->d_name[0] != '.' && std::getline(comm, line) && line == name) {
            ++count;
        }
    }
    closedir(dir);
    return count;
}

// Charging state 15 is the "signal not valid" value of the charging-place cases, so a test that
// does not care about charging gets no charging from it. Tests that do care overwrite
// chargingState and chargingMode afterwards.
v::Range rangeOf(unsigned km, unsigned fuel = 100)
{
    v::Range range;
    range.range = km;
    range.fuel = fuel;
    range.chargingState = 15;
    return range;
}

// Brings the key to the range main page before each test. config_ and coding_ hold the sections as
// last sent: a helper changes one field and sends the whole section again, so earlier changes
// within a test stay in force. googletest makes a new fixture object per test, so both start from
// their defaults again.
class RangePages : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(keyapp::start());
        board_ = keyapp::board();
        // A Wednesday, so that the end times read alike in every run.
        ASSERT_TRUE(page::setKeyClock(board_, localTime(2026, 6, 10, 10, 0)));
        writer_ = std::make_unique<keyinput::EventWriter>();
        ASSERT_TRUE(writer_->ok()) << writer_->error();
        // The motor type keeps the default of the fresh config_. The tests that expect the
        // combustion layout without calling configure() rely on that.
        config_.vehicleType = kVehicleType;
        coding_.language = 2;
        keyapp::sendSection(v::coding(coding_));
        keyapp::sendSection(v::config(config_));
        const auto input = [this](const std::string& args) { return run(args); };
        // The swipes may have left the key on another page, so settleOnRangePage checks the state
        // and corrects it. A fatal failure here in SetUp keeps the test body from running.
        ASSERT_TRUE(page::goToMainPage(board_, input, kRangeState));
        ASSERT_TRUE(settleOnRangePage());
        ASSERT_NE(std::string::npos, page::waitDump(board_, kMain));
    }

    // A stroke the key dropped while it was busy is made again, until the
    // range page is the state shown.
    bool settleOnRangePage()
    {
        // Each round waits until the UI is idle, reads the state, makes one stroke and waits up to
        // 5 s for the state to change. A dropped stroke therefore costs one round, and the next
        // round decides afresh from the state it finds.
        for (int attempt = 0; attempt < 10; ++attempt) {
            ui::waitUntil([] { return !isDoingUiAction(getUiControlObj()); }, 20000);
            const int state = uiState();
            if (state == kRangeState) {
                keyapp::keepAwake();
                return true;
            }
            // The lock screen is tested first, as it needs its own stroke whatever its number is.
            // Below state 2 the key must go forward and above it back: state 1 takes the next-page
            // stroke, state 3 the previous-page stroke.
            const int rc = state == UI_STATE_LOCKSCREEN ? drag(*writer_, kUnlockStroke)
                           : state < kRangeState        ? drag(*writer_, kNextPageStroke)
                                                        : drag(*writer_, kPreviousPageStroke);
            if (rc != 0) {
                return false;
            }
            // The result is ignored on purpose of the loop: after a time-out the next round sees
            // the old state and repeats the stroke.
            ui::waitUntil([state] { return uiState() != state; }, 5000);
        }
        // The tenth stroke has not been followed by a look at the state yet, so it gets one here.
        return waitState(kRangeState);
    }

    // keyinput's words for the strokes the way to a page takes.
    int run(const std::string& args)
    {
        // Understands two forms, "drag x1 y1 x2 y2" and "tap x y", and hands back the writer's
        // result, where 0 means success. A text that is neither gives 1, which reads as a failure.
        // sscanf stops at the first word that does not match, so a tap cannot pass for a drag.
        int x1, y1, x2, y2;
        if (sscanf(args.c_str(), "drag %d %d %d %d", &x1, &y1, &x2, &y2) == 4) {
            return writer_->drag(x1, y1, x2, y2);
        }
        if (sscanf(args.c_str(), "tap %d %d", &x1, &y1) == 2) {
            return writer_->tap(x1, y1);
        }
        return 1;
    }

    // Sends a section and returns the page's dump that follows it.
    std::vector<std::string> sendAndDump(const v::Frame& frame, const char* tag = kMain)
    {
        // The log's end is noted before the section is sent. Noted afterwards, a quick dump could
        // already lie behind the offset and be missed; without an offset, an older dump could be
        // taken for the answer. The tag must be that of the page expected to dump. Callers also
        // use this just to wait until the page has taken the section.
        const size_t from = keyapp::log().size();
        EXPECT_TRUE(keyapp::sendSection(frame));
        EXPECT_NE(std::string::npos, page::waitDump(board_, tag, from));
        return page::lastDump(board_, from, tag);
    }

    std::vector<std::string> becomeHybrid() { return configure(kHybrid); }

    // Stays on the main page's tag, so call it while the main page is the one that dumps. The
    // motor type remains in config_ for later configuration sections of the same test.
    std::vector<std::string> configure(unsigned motorType)
    {
        config_.motorType = motorType;
        return sendAndDump(v::config(config_));
    }

    // Returns without waiting for a dump. The callers send a range section next and read the
    // page's dump after that.
    void setMiles(bool miles)
    {
        coding_.distanceUnit = miles ? 2 : 0;
        keyapp::sendSection(v::coding(coding_));
    }

    // The detail page as its button would open it.
    std::vector<std::string> openDetail()
    {
        // The offset is taken before the fade starts, so a dump of an earlier visit does not
        // count. The fade has to be started on the UI thread; the wait for the state then runs in
        // the test's own thread. The tests switch to the hybrid layout before they call this.
        const size_t from = keyapp::log().size();
        EXPECT_TRUE(uicore::onUi([] { fadeInSubhero(getUiControlObj(), kDetailState); }));
        EXPECT_TRUE(waitState(kDetailState));
        EXPECT_NE(std::string::npos, page::waitDump(board_, kDetail, from));
        return page::lastDump(board_, from, kDetail);
    }

    LiteWindow* mainWindow() const { return hero3Act.window; }
    LiteWindow* detailWindow() const { return hero31Act.window; }

    std::string board_;
    std::unique_ptr<keyinput::EventWriter> writer_;
    v::Config config_;
    v::Coding coding_;
};

// --- Range main page ------------------------------------------------------------

// The combustion layout's dump: low-range icon, the 13 scale images, fuel
// symbol, title, number, unit, total.
constexpr size_t kCombustionDump = 19;
// Counted from the dump's order: the icon is 0, the scale images are 1 to 13, the fuel symbol 14
// and the title 15, so the number is 16, the unit 17 and the total 18. A widget added before them
// shifts these indexes.
constexpr size_t kNumberAt = 16;
constexpr size_t kUnitAt = 17;

// One range section and what the main page must show for it. lowRangeIcon is the state after the
// section, which for a raw value that is not valid is inherited from the row before.
struct RangeCase {
    const char* what;
    unsigned raw;
    bool miles;
    std::string number;
    DFBPoint unit;  // in the strip
    bool lowRangeIcon;
};

TEST_F(RangePages, TheRangeItsUnitsPlaceAndTheLowRangeIcon)
{
    // The order of the rows matters: raw 0 is tried once after a low range and once after a high
    // one, and must leave the icon as it was. The unit's x moves 18 pixels per digit, 578, 596 and
    // 614 for one to three digits, while four digits and "---" have it at 650. 1000 km is 621.37
    // miles and shows as 621.
    const RangeCase cases[] = {
        {"40 km warns", 40, false, "40", {596, 419}, true},
        {"raw 0 is not valid, the icon stays", 0, false, "---", {650, 419}, true},
        {"raw 4095 is not valid", 4095, false, "---", {650, 419}, true},
        {"1000 km in miles", 1000, true, "621", {614, 419}, false},
        {"raw 0 again keeps the icon hidden", 0, true, "---", {650, 419}, false},
        {"1000 km in kilometres, four digits", 1000, false, "1000", {650, 419}, false},
        {"5 km, one digit", 5, false, "5", {578, 419}, true},
    };
    for (const RangeCase& c : cases) {
        SCOPED_TRACE(c.what);
        setMiles(c.miles);
        // The fuel value lies between 200 and 206, for instance 205 for 40 km. That is the top
        // band of the scale for this vehicle type, so the gauge stays at level 13 throughout.
        const std::vector<std::string> dump = sendAndDump(v::range(rangeOf(c.raw, 200 + c.raw % 7)));
        ASSERT_EQ(kCombustionDump, dump.size());
        EXPECT_EQ(c.number, dump[kNumberAt]);
        const std::string unit = sid(c.miles ? "LS_MAINHERO_RANGE_ML" : "LS_MAINHERO_RANGE_KM");
        EXPECT_EQ(unit, dump[kUnitAt]);
        const Widget shown = widgetNamed(mainWindow(), unit);
        ASSERT_TRUE(shown.found);
        EXPECT_EQ(c.unit.x, shown.rect.x);
        EXPECT_EQ(c.unit.y, shown.rect.y);
        if (c.lowRangeIcon) {
            EXPECT_TRUE(waitPicture(kIconX, kIconY, "range_fuelstation_low_range.png"));
        } else {
            EXPECT_TRUE(ui::waitUntil([] { return !showsPicture(kIconX, kIconY, "range_fuelstation_low_range.png"); }));
        }
    }
}

TEST_F(RangePages, TheLowRangeIconShowsAtItsScreenPlace)
{
    sendAndDump(v::range(rangeOf(40)));
    // The icon's box (691, 413, 46, 36) of the strip, at the screen's
    // (171, 93): its corners.
    EXPECT_TRUE(waitPicture(171, 93, "range_fuelstation_low_range.png")) << std::hex << ui::pixel(171, 93);
    // The last column is 171 + 46 - 1 = 216 and the last row 93 + 36 - 1 = 128. The strip's origin
    // is thus 520 columns and 320 rows away from the screen's. The two points after this lie one
    // pixel outside, left and above, and must not have the icon's colour.
    EXPECT_TRUE(showsPicture(216, 128, "range_fuelstation_low_range.png"));
    EXPECT_FALSE(showsPicture(170, 93, "range_fuelstation_low_range.png"));
    EXPECT_FALSE(showsPicture(171, 92, "range_fuelstation_low_range.png"));
}

struct LevelCase {
    int value;
    int level;
};

// Calls the level functions directly and needs no UI. The tables list the first and last value of
// a band, so a limit that is off by one fails: in the first table 9 is still level 2 and 10 is
// already level 3.
TEST(RangeLevels, BandEdgesOfEveryTable)
{
    // For fuel, 254 still belongs to level 13 but 255 means no known level and falls back to level
    // 1. The two fuel tables below end the same way; the battery table stops at 127 and has no
    // such value.
    const LevelCase ownTypes[] = {{0, 1},   {3, 1},   {4, 2},   {9, 2},   {10, 3},  {15, 3},  {16, 4},
                                  {22, 4},  {23, 5},  {28, 5},  {29, 6},  {33, 6},  {34, 7},  {38, 7},
                                  {39, 8},  {43, 8},  {44, 9},  {48, 9},  {49, 10}, {53, 10}, {54, 11},
                                  {58, 11}, {59, 12}, {63, 12}, {64, 13}, {254, 13}, {255, 1}};
    const LevelCase otherTypes[] = {{3, 1},   {4, 2},   {12, 2},  {13, 3},  {18, 3},  {19, 4},  {21, 4},
                                    {22, 5},  {27, 5},  {28, 6},  {36, 6},  {37, 7},  {44, 7},  {45, 8},
                                    {52, 8},  {53, 9},  {58, 9},  {59, 10}, {61, 10}, {62, 11}, {68, 11},
                                    {69, 12}, {75, 12}, {76, 13}, {254, 13}, {255, 1}};
    const LevelCase hybridFuel[] = {{3, 1},   {4, 2},   {7, 2},   {8, 3},   {11, 3},  {12, 4},  {14, 4},
                                    {15, 5},  {18, 5},  {19, 6},  {21, 6},  {22, 7},  {25, 7},  {26, 8},
                                    {28, 8},  {29, 9},  {32, 9},  {33, 10}, {35, 10}, {36, 11}, {39, 11},
                                    {40, 12}, {42, 12}, {43, 13}, {254, 13}, {255, 1}};
    const LevelCase battery[] = {{0, 1},   {4, 1},   {5, 2},   {14, 2},  {15, 3},  {22, 3},  {23, 4},
                                 {27, 4},  {28, 5},  {34, 5},  {35, 6},  {44, 6},  {45, 7},  {54, 7},
                                 {55, 8},  {64, 8},  {65, 9},  {72, 9},  {73, 10}, {77, 10}, {78, 11},
                                 {84, 11}, {85, 12}, {94, 12}, {95, 13}, {127, 13}};
    for (unsigned type : {77u, 78u, 80u}) {
        for (const LevelCase& c : ownTypes) {
            EXPECT_EQ(c.level, rangeCombustionLevel(static_cast<uint32_t>(c.value), type)) << type << " " << c.value;
        }
    }
    // 76 and 81 are the neighbours of the range 77 to 80, so a range check that is one too wide
    // fails here.
    for (unsigned type : {0u, 75u, 76u, 81u}) {
        for (const LevelCase& c : otherTypes) {
            EXPECT_EQ(c.level, rangeCombustionLevel(static_cast<uint32_t>(c.value), type)) << type << " " << c.value;
        }
    }
    for (const LevelCase& c : hybridFuel) {
        EXPECT_EQ(c.level, rangeHybridFuelLevel(static_cast<uint32_t>(c.value))) << c.value;
    }
    for (const LevelCase& c : battery) {
        EXPECT_EQ(c.level, rangeBatteryLevel(c.value)) << c.value;
    }
}

TEST_F(RangePages, TheGaugesShowTheirLevelsOnScreen)
{
    const char* combustion = "range_fuelscale_combustionengine_%02d.png";
    // Other types: 37 is level 7; types 77 to 80: 37 is level 7 too, 34 is
    // level 7 only there.
    sendAndDump(v::range(rangeOf(300, 37)));
    EXPECT_TRUE(waitPicture(kScaleX, kScaleY, numbered(combustion, 7)));
    sendAndDump(v::range(rangeOf(300, 34)));
    EXPECT_TRUE(waitPicture(kScaleX, kScaleY, numbered(combustion, 6)));
    config_.vehicleType = 78;
    keyapp::sendSection(v::config(config_));
    // The range goes from 300 to 301, so this section differs from the one before it although the
    // fuel value is again 34. That value is level 6 for type 75 and level 7 for type 78.
    sendAndDump(v::range(rangeOf(301, 34)));
    EXPECT_TRUE(waitPicture(kScaleX, kScaleY, numbered(combustion, 7)));
    // No fuel level known: level 1, the others hidden.
    sendAndDump(v::range(rangeOf(301, 255)));
    EXPECT_TRUE(waitPicture(kScaleX, kScaleY, numbered(combustion, 1)));
    std::vector<std::string> scale;
    for (int level = 1; level <= 13; ++level) {
        scale.push_back(numbered(combustion, level));
    }
    // The pixel tells which image is on top. The count over the widgets tells that the other
    // twelve are really hidden and not just covered.
    EXPECT_EQ(1, visibleOf(mainWindow(), scale));

    becomeHybrid();
    // 43 is the first value of level 13 on the hybrid's fuel scale, whose bands are lower than
    // those of the combustion scales.
    v::Range range = rangeOf(300, 43);
    range.soc = 0;
    sendAndDump(v::range(range));
    // Battery 0 %: no battery image over the fuel scale's level 13.
    EXPECT_TRUE(waitPicture(kScaleX, kScaleY, "range_fuelscale_phev_13.png")) << std::hex << ui::pixel(kScaleX, kScaleY);
    range.soc = 100;
    sendAndDump(v::range(range));
    EXPECT_TRUE(waitPicture(kScaleX, kScaleY, "range_batteryscale_phev_07.png"));
    // Going back to 0 % must hide the battery image again, not merely leave it out on the first
    // drawing.
    range.soc = 0;
    sendAndDump(v::range(range));
    EXPECT_TRUE(waitPicture(kScaleX, kScaleY, "range_fuelscale_phev_13.png"));
}

// The hybrid layout's dump: charging-place icon, state-of-charge symbol,
// plug, ring, 13 + 12 scale images, fuel symbol, title, number, unit, total.
constexpr size_t kHybridDump = 34;
// By the order above, the fuel images take 4 to 16 and the battery images 17 to 28. The battery
// has 12 images because its set starts at 02: there is none for level 1, which is why 0 % leaves
// the fuel scale uncovered.
constexpr size_t kRingAt = 3;

TEST_F(RangePages, AConfigurationChangesTheLayoutOnlyForAnotherMotorType)
{
    const std::vector<std::string> before = sendAndDump(v::range(rangeOf(40, 30)));
    ASSERT_EQ(kCombustionDump, before.size());
    // The same motor type with another vehicle type: a dump, nothing else.
    config_.vehicleType = 76;
    // Noted before the section goes out, so that the search below covers the log of this change
    // and not an earlier test's hybrid pictures.
    const size_t from = keyapp::log().size();
    EXPECT_EQ(before, sendAndDump(v::config(config_)));
    EXPECT_EQ(std::string::npos, keyapp::log().find("range_fuelscale_phev_", from));

    const std::vector<std::string> hybrid = becomeHybrid();
    ASSERT_EQ(kHybridDump, hybrid.size());
    EXPECT_EQ("range_fuelstation_chargingplace.png", hybrid[0]);
    EXPECT_EQ("range_soc.png", hybrid[1]);
    EXPECT_EQ("vehicle_charging_plug.png", hybrid[2]);
    EXPECT_EQ("range_fuelscale_phev_01.png", hybrid[4]);
    EXPECT_EQ("range_batteryscale_phev_02.png", hybrid[17]);
    EXPECT_EQ("range_fuel.png", hybrid[29]);
    EXPECT_EQ(sid("LS_MAINHERO_RANGE_TOTAL_PHEV"), hybrid[33]);
    // No combustion widget is left, drawn or not.
    std::vector<std::string> combustion = {"range_fuelstation_low_range.png"};
    for (int level = 1; level <= 13; ++level) {
        combustion.push_back(numbered("range_fuelscale_combustionengine_%02d.png", level));
    }
    for (const std::string& p : combustion) {
        EXPECT_FALSE(widgetNamed(mainWindow(), p).found) << p;
    }
    // Works on one copy of the screen and tests every second column and row from row 90 to 269,
    // with 240 pixels to a row. The widget check above cannot see pixels that were left behind
    // without a widget; this scan can. ASSERT ends it at the first hit instead of reporting
    // thousands.
    const std::vector<uint32_t> screen = ui::screen();
    for (int y = 90; y < 270; y += 2) {
        for (int x = 0; x < 240; x += 2) {
            for (const std::string& p : combustion) {
                ASSERT_FALSE(ui::near(screen[static_cast<size_t>(y * 240 + x)], colourOf(p))) << p << " at " << x << "," << y;
            }
        }
    }
}

TEST_F(RangePages, LeavingThePluginHybridStopsItsAnimation)
{
    becomeHybrid();
    const std::string name = kRingThread;
    // Taken after the layout change and before charging starts, so that the later counts tell what
    // the charging section added.
    const int idle = threadsNamed(name);
    v::Range charging = rangeOf(300);
    charging.chargingState = 2;
    charging.chargingMode = 1;
    ASSERT_EQ("chargingAnimation:active", sendAndDump(v::range(charging)).at(kRingAt));
    ASSERT_TRUE(ui::waitUntil([&] { return threadsNamed(name) == idle + 1; })) << threadsNamed(name) - idle;
    // Motor type 0 brings the combustion layout back while the ring is still animating, which is
    // the moment the test is about.
    const std::vector<std::string> dump = configure(0);
    EXPECT_EQ(kCombustionDump, dump.size());
    // The ring animates for as long as it is not cancelled.
    EXPECT_TRUE(ui::waitUntil([&] { return threadsNamed(name) == idle; })) << threadsNamed(name) - idle;
    EXPECT_FALSE(widgetNamed(mainWindow(), "vehicle_charging_plug.png").found);
    EXPECT_FALSE(widgetNamed(mainWindow(), "range_soc.png").found);
}

struct PlaceCase {
    const char* what;
    unsigned state;
    unsigned rawMode;
    bool shown;
};

TEST_F(RangePages, TheChargingPlaceIconOfALowHybridWhileNothingIsPluggedIn)
{
    becomeHybrid();
    // Charging mode 0 together with state 0 means nothing is plugged in, and mode 1 a cable. 30 km
    // is low in every row, so the rows differ by state and mode alone: the icon needs mode 0 and a
    // state that is either "not charging" or not valid.
    const PlaceCase cases[] = {
        {"30 km charging", 2, 1, false},
        {"30 km, not charging, not plugged in", 0, 0, true},
        {"30 km, plugged in by cable", 0, 1, false},
        {"30 km, signal not valid", 15, 0, true},
        {"30 km, charged", 4, 0, false},
    };
    for (const PlaceCase& c : cases) {
        SCOPED_TRACE(c.what);
        v::Range range = rangeOf(30);
        range.chargingState = c.state;
        range.chargingMode = c.rawMode;
        sendAndDump(v::range(range));
        const std::string icon = "range_fuelstation_chargingplace.png";
        EXPECT_EQ(c.shown, widgetNamed(mainWindow(), icon).visible);
        if (c.shown) {
            EXPECT_TRUE(waitPicture(kIconX, kIconY, icon));
        } else {
            EXPECT_TRUE(ui::waitUntil([&] { return !showsPicture(kIconX, kIconY, icon); }));
        }
    }
}

// picture is the name the dump gives for the ring, which for an animation is not a file name.
// shown lists the files that may be on the screen at that time, several of them for an animation.
struct RingCase {
    const char* what;
    unsigned state;
    unsigned rawMode;
    std::string picture;
    // What the ring's box shows: one of these.
    std::vector<std::string> shown;
};

// Builds the five frame names of an animated ring, such as "vehicle_charging_ring_blue_040.png"
// for "ring" and "blue".
std::vector<std::string> framesOf(const std::string& set, const std::string& colour)
{
    std::vector<std::string> names;
    for (const char* step : {"040", "055", "070", "085", "100"}) {
        names.push_back("vehicle_charging_" + set + "_" + colour + "_" + step + ".png");
    }
    return names;
}

// Which frame is up at a given moment is not known, so any of the given pictures counts. It does
// not prove that the frames change; LeavingThePluginHybridStopsItsAnimation looks at the
// animation's thread instead.
bool ringShowsOneOf(const std::vector<std::string>& pictures)
{
    return ui::waitUntil([&] {
        for (const std::string& p : pictures) {
            if (showsPicture(kRingX, kRingY, p)) {
                return true;
            }
        }
        return false;
    });
}

TEST_F(RangePages, TheRingOfThePluginHybridLayout)
{
    becomeHybrid();
    // In state 4 the mode chooses the picture: 1 gives the ring, 0 the inductive one. The white
    // row comes right after the inductive row, so it also shows that the inductive picture does
    // not carry over.
    const RingCase cases[] = {
        {"active", 2, 1, "chargingAnimation:active", framesOf("ring", "blue")},
        {"error", 5, 1, "chargingAnimation:error", {"vehicle_charging_ring_red.png"}},
        {"finished by cable", 4, 1, "vehicle_charging_ring_green.png", {"vehicle_charging_ring_green.png"}},
        {"finished inductively", 4, 0, "vehicle_charging_inductive_green.png",
         {"vehicle_charging_inductive_green.png"}},
        {"plugged in: the white ring keeps its cable picture", 0, 1, "vehicle_charging_ring_white.png",
         {"vehicle_charging_ring_white.png"}},
    };
    for (const RingCase& c : cases) {
        SCOPED_TRACE(c.what);
        v::Range range = rangeOf(300);
        range.chargingState = c.state;
        range.chargingMode = c.rawMode;
        const std::vector<std::string> dump = sendAndDump(v::range(range));
        ASSERT_EQ(kHybridDump, dump.size());
        EXPECT_EQ(c.picture, dump[kRingAt]);
        EXPECT_TRUE(ringShowsOneOf(c.shown)) << std::hex << ui::pixel(kRingX, kRingY);
    }
    // The key loses the vehicle: neither ring nor plug.
    v::Connection away;
    away.inRange = 0;
    const std::vector<std::string> dump = sendAndDump(v::connection(away));
    EXPECT_EQ("chargingAnimation:none", dump.at(kRingAt));
    std::vector<std::string> any = framesOf("ring", "blue");
    for (const char* p : {"vehicle_charging_ring_white.png", "vehicle_charging_ring_green.png",
                          "vehicle_charging_ring_red.png", "vehicle_charging_plug.png",
                          "vehicle_charging_inductive_green.png"}) {
        any.push_back(p);
    }
    // A round passes when none of the pictures is at the probe point. The list joins the blue
    // frames, the still rings, the inductive picture and the plug, so a leftover of any row above
    // would be noticed.
    EXPECT_TRUE(ui::waitUntil([&] {
        for (const std::string& p : any) {
            if (showsPicture(kRingX, kRingY, p)) {
                return false;
            }
        }
        return true;
    })) << std::hex << ui::pixel(kRingX, kRingY);
}

// --- Range detail page ----------------------------------------------------------

// The detail page's dump: background, two separators, date arrow, range,
// battery and fuel station icons, plug, ring, 13 + 13 scale images, then the
// vehicle, number, fuel range, electric range, unit and message labels.
constexpr size_t kDetailDump = 41;
// By the order above, the plug is 7 and the ring 8, the scale images take 9 to 34 and the vehicle
// label 35. The labels read by the tests therefore run from 36 to 40.
constexpr size_t kRangeIconAt = 4;
constexpr size_t kDetailRingAt = 8;
constexpr size_t kDetailNumberAt = 36;
constexpr size_t kFuelRangeAt = 37;
constexpr size_t kElectricAt = 38;
constexpr size_t kDetailUnitAt = 39;
constexpr size_t kMessageAt = 40;

struct SplitCase {
    const char* what;
    unsigned total;
    unsigned electric;
    bool miles;
    std::string number;
    std::string fuel;
    std::string elec;
    std::string icon;
};

TEST_F(RangePages, TheDetailPageSplitsTheTotalIntoFuelAndElectricRange)
{
    becomeHybrid();
    ASSERT_EQ(kDetailDump, openDetail().size());
    const std::string combined = "range_fuelstation_soc_combined.png";
    const std::string place = "range_fuelstation_chargingplace.png";
    // Both ranges are turned into whole miles before the subtraction: 100 km is 62 and 33 km is
    // 20, which leaves 42 for fuel, whereas 67 km converted directly would give 41. An electric
    // range that is not valid shows "---" but leaves the fuel range equal to the total; one above
    // the total makes all three "---".
    const SplitCase cases[] = {
        {"300 and 40 km", 300, 40, false, "300", "260 km", "40 km", combined},
        {"electric 4001 is not valid and counts as 0", 300, 4001, false, "300", "300 km", "--- km", combined},
        {"electric above the total", 300, 301, false, "---", "--- km", "--- km", combined},
        {"total not valid, electric 0", 0xFFF, 0, false, "---", "--- km", "0 km", place},
        {"in miles", 100, 33, true, "62", "42 mi", "20 mi", combined},
        {"49 miles is low", 80, 10, true, "49", "43 mi", "6 mi", place},
    };
    for (const SplitCase& c : cases) {
        SCOPED_TRACE(c.what);
        setMiles(c.miles);
        v::Range range = rangeOf(c.total);
        range.electricRange = c.electric;
        const std::vector<std::string> dump = sendAndDump(v::range(range), kDetail);
        ASSERT_EQ(kDetailDump, dump.size());
        EXPECT_EQ(c.number, dump[kDetailNumberAt]);
        EXPECT_EQ(c.fuel, dump[kFuelRangeAt]);
        EXPECT_EQ(c.elec, dump[kElectricAt]);
        EXPECT_EQ(c.icon, dump[kRangeIconAt]);
        EXPECT_EQ(sid(c.miles ? "LS_RANGEHERO_TOTAL_RANGE_UNIT_ML" : "LS_RANGEHERO_TOTAL_RANGE_UNIT_KM"),
                  dump[kDetailUnitAt]);
        EXPECT_EQ("", dump[kMessageAt]);
    }
}

TEST_F(RangePages, TheDetailPagesUnitStandsBesideTheNumberOrAtItsOwnPlace)
{
    becomeHybrid();
    openDetail();
    for (unsigned total : {7u, 300u, 4000u}) {
        SCOPED_TRACE(total);
        sendAndDump(v::range(rangeOf(total)), kDetail);
        int width = 0;
        const std::string number = std::to_string(total);
        ASSERT_TRUE(uicore::onUi([&] { getTextWidthBytag("LS_RANGEHERO_RANGE_NUM", number.c_str(), &width); }));
        const Widget unit = widgetNamed(detailWindow(), sid("LS_RANGEHERO_TOTAL_RANGE_UNIT_KM"));
        ASSERT_TRUE(unit.found);
        // The unit follows the number with a gap of 8 until the number is 90 wide. The two rules
        // meet there, as 85 + 90 + 8 = 183, so a width of 89 gives 182 and a wider number no
        // longer pushes the unit on.
        EXPECT_EQ(width < 90 ? 85 + width + 8 : 183, unit.rect.x) << "number width " << width;
        EXPECT_EQ(50, unit.rect.w);
        EXPECT_EQ(42, unit.rect.h);
        // Makes sure that the fixed place is really tried: with a narrower font all three totals
        // would take the first rule and the test would still pass.
        if (total == 4000) {
            EXPECT_GE(width, 90) << "a wide number";
        }
    }
}

struct MessageCase {
    const char* what;
    unsigned state;
    unsigned rawMode;
    unsigned minutes;
    std::string message;
    bool dateArrow;
};

TEST_F(RangePages, TheDetailPagesChargingMessages)
{
    becomeHybrid();
    openDetail();
    // Messages with a time are dumped as finished text, so the expected ones are built from the
    // string with its placeholders filled in; the fixed messages are dumped as string identifiers.
    // Both placeholders must be present, since replace throws when find returns npos.
    const std::string thursday = text("LS_AC_LABEL_WEEK_TH");
    std::string another = text("LS_RANGEHERO_CHARGINGMESSAGE_ANOTHERDAY");
    another.replace(another.find("%0"), 2, thursday);
    another.replace(another.find("%1"), 2, "11:00");
    std::string today = text("LS_RANGEHERO_CHARGINGMESSAGE_CHARGING");
    today.replace(today.find("%0"), 2, "11:30");
    // The end times count from the clock set in SetUp, Wednesday 10:00: 90 minutes give 11:30 the
    // same day, and 1500 minutes are 25 hours, so Thursday 11:00. Only the end on another day
    // brings the date arrow.
    const MessageCase cases[] = {
        {"charging, ends today", 2, 1, 90, today, false},
        {"charging, ends another day", 2, 1, 1500, another, true},
        {"charging without a time", 2, 1, 0xFFFE, " ---", false},
        {"plugged in", 0, 1, 0, sid("LS_RANGEHERO_CHARGINGMESSAGE_PLUGGEDIN"), false},
        {"paused", 3, 1, 0, sid("LS_RANGEHERO_CHARGINGMESSAGE_PAUSED"), false},
        {"finished", 4, 1, 0, sid("LS_RANGEHERO_CHARGINGMESSAGE_FULLYCHARGED"), false},
        {"error", 5, 1, 0, sid("LS_RANGEHERO_CHARGINGMESSAGE_ERROR"), false},
        {"nothing plugged in", 0, 0, 0, "", false},
    };
    for (const MessageCase& c : cases) {
        SCOPED_TRACE(c.what);
        v::Range range = rangeOf(300);
        range.chargingState = c.state;
        range.chargingMode = c.rawMode;
        range.remainingMinutes = c.minutes;
        const std::vector<std::string> dump = sendAndDump(v::range(range), kDetail);
        ASSERT_EQ(kDetailDump, dump.size());
        EXPECT_EQ(c.message, dump[kMessageAt]);
        EXPECT_EQ(c.dateArrow, widgetNamed(detailWindow(), "range_date_arrow.png").visible);
        if (c.dateArrow) {
            EXPECT_TRUE(waitPicture(74, 262, "range_date_arrow.png"));
        }
    }
}

TEST_F(RangePages, LeavingTheDetailPageStopsItsAnimationAndTheNextVisitStartsAfresh)
{
    becomeHybrid();
    const std::string name = kRingThread;
    // The baseline before either ring runs. From here the count is expected to go to two more with
    // both pages animating, and to one more once the detail page is left.
    const int idle = threadsNamed(name);
    v::Range range = rangeOf(300, 20);
    range.chargingState = 2;
    range.chargingMode = 1;
    range.soc = 100;
    openDetail();
    EXPECT_EQ("chargingAnimation:active", sendAndDump(v::range(range), kDetail).at(kDetailRingAt));
    // The main page's ring and the detail page's each animate.
    ASSERT_TRUE(ui::waitUntil([&] { return threadsNamed(name) == idle + 2; })) << threadsNamed(name) - idle;
    ASSERT_EQ(0, writer_->key(kBackKey));
    ASSERT_TRUE(waitState(kRangeState));
    EXPECT_TRUE(ui::waitUntil([&] { return threadsNamed(name) == idle + 1; })) << threadsNamed(name) - idle;
    // A language change re-texts the page away from the screen, and starts
    // no animation there.
    coding_.language = 3;
    sendAndDump(v::coding(coding_));
    // The dump of the language change has already arrived, so a thread started by the re-texting
    // would show in this count. The one extra thread is the main page's ring.
    EXPECT_EQ(idle + 1, threadsNamed(name));

    // Another level while away: the next visit shows only it.
    range.fuel = 40;
    range.soc = 20;
    sendAndDump(v::range(range));
    openDetail();
    std::vector<std::string> fuel, battery;
    for (int level = 1; level <= 13; ++level) {
        fuel.push_back(numbered("range_fuelscale_small_phev_%02d.png", level));
        battery.push_back(numbered("range_batteryscale_small_phev_%02d.png", level));
    }
    // Exactly one image per scale may be visible. An image left from the first visit would make it
    // two, even if the new one covered it on the screen.
    EXPECT_EQ(1, visibleOf(detailWindow(), fuel));
    EXPECT_EQ(1, visibleOf(detailWindow(), battery));
    // The lists start at level 1, so index 11 is the image of level 12.
    EXPECT_TRUE(widgetNamed(detailWindow(), fuel[11]).visible);
    EXPECT_TRUE(widgetNamed(detailWindow(), battery[1]).visible);
    EXPECT_TRUE(waitPicture(120, 174, fuel[11]));
    EXPECT_TRUE(waitPicture(120, 218, battery[1]));
}

}  // namespace
