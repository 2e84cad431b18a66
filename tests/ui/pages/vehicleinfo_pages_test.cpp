// The vehicle-information pages in keyapp's own UI, brought up in the
// test's process: the vehicle status page, the service list, the service
// detail pages and the lights page. The vehicle comes as the MCU's frames,
// the month from the board's clock; each check reads the page's content
// dump and the screen.
#include "keyapp_inproc.h"
#include "lang.h"
#include "lang_lookup.h"
#include "local_time.h"
#include "page_dump.h"
#include "pages.h"
#include "pages_fixture.h"
#include "standin_images.h"
#include "standin_texts.h"
#include "state.h"
#include "strokes.h"
#include "ui_core_rig.h"
#include "ui_harness.h"
#include "vehicle_frames.h"

#include <lite/label.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using namespace keytest;
using namespace keytest::pagetest;
namespace v = keytest::vehicle;

namespace {

// State numbers as uiState() reports them. The detail pages have 19 to 27, which kDetails holds
// beside their dump tags.
constexpr int kStatusPage = 1;
constexpr int kServiceList = 15;
constexpr int kLightsPage = 28;
// Values of an entry's status; an entry left at 0 is in order.
constexpr unsigned kOverdue = 2;
constexpr unsigned kNear = 1;
// The distance byte of an item whose sensor is broken.
constexpr unsigned kBrokenSensor = 192;

// The defaults give an item in order without a due date. Years have two digits: item(32, kOverdue,
// 26, 3) is an overdue inspection due in March 2026. The distance keeps the default of CbsEntry
// unless broken() changes it.
v::CbsEntry item(unsigned id, unsigned status = 0, unsigned year = 0, unsigned month = 0)
{
    v::CbsEntry e;
    e.id = id;
    e.status = status;
    e.dueYear = year;
    e.dueMonth = month;
    return e;
}

// A frame carries the complete list: an item left out of the next frame is gone from the pages,
// and an empty vector reports no items.
v::Frame cbs(const std::vector<v::CbsEntry>& entries)
{
    v::Cbs c;
    c.entries = entries;
    return v::cbs(c);
}

// The status page's texts: (21, 148, 186).
bool blueGreen(uint32_t p)
{
    // The bounds leave room round that colour. White fails on its red channel, a dark background
    // on green and blue, so only the texts' own pixels count.
    return channel(p, 16) < 60 && channel(p, 8) > 120 && channel(p, 0) > 160;
}

// A label of the window's tree by its string identifier; its rectangle in
// the window, or w 0 when none.
DFBRectangle labelRect(activity_t* activity, const std::string& wanted)
{
    // Width 0 stands for no match. The walk goes through the whole tree without stopping, so of
    // several labels with the same identifier the last one visited is returned.
    DFBRectangle found{0, 0, 0, 0};
    uicore::onUi([&] {
        // A box's rectangle is relative to its parent, so each level passes its own offset down;
        // the sum at a label is its place in the window. The std::function is there because the
        // lambda calls itself.
        std::function<void(LiteBox*, int, int)> walk = [&](LiteBox* box, int x, int y) {
            for (int i = 0; i < box->num_children; ++i) {
                LiteBox* c = box->children[i];
                // The type has to be tested before the cast: reinterpret_cast checks nothing, and
                // another kind of box read as a label would give garbage.
                if (c->type == 0x8004 && wanted == lite_get_label_sid(reinterpret_cast<LiteLabel*>(c))) {
                    found = DFBRectangle{x + c->rect.x, y + c->rect.y, c->rect.w, c->rect.h};
                }
                walk(c, x + c->rect.x, y + c->rect.y);
            }
        };
        if (activity->window != nullptr) {
            walk(activity->window->box, 0, 0);
        }
    });
    return found;
}

// Fixture of all tests below. coding_ holds the coding as last sent, and later changes are made on
// top of it, so a language switch alters the language and one spare bit and leaves the other
// fields as they were.
class VehicleInfoPages : public KeyappPages {
protected:
    // keyapp up, unlocked and swiped to the vehicle status page, in June
    // 2026.
    void startOnStatusPage(const std::vector<v::Frame>& before = {})
    {
        bringUp();
        coding_.language = 2;
        keyapp::sendSection(v::coding(coding_));
        // Sent before the unlock, so the page already has this data when the swipe brings it up.
        for (const v::Frame& f : before) {
            keyapp::sendSection(f);
        }
        unlock();
        // The offset is taken before the swipe; taken later, it could lie behind the dump the
        // swipe causes and the wait would miss it.
        const size_t from = keyapp::log().size();
        ASSERT_EQ(0, drag(*writer_, kNextPageStroke));
        ASSERT_TRUE(waitState(kStatusPage));
        ASSERT_NE(std::string::npos, page::waitDump(board_, "Hero2", from));
    }

    std::vector<std::string> dumpIs(const char* tag, const std::vector<std::string>& expected)
    {
        // Waits for the whole dump to be equal, not for a single line. Callers compare the result
        // again with EXPECT_EQ, so a mismatch prints both lists.
        return dumpWhere(tag, [&](const std::vector<std::string>& d) { return d == expected; });
    }

    // Sends the section, which must change what the key stores, and reads
    // the dump of tag that its event brought.
    std::vector<std::string> sendAndDump(const v::Frame& frame, const char* tag)
    {
        // Only dumps written after this offset count, so the dump of an earlier frame with the
        // same tag cannot be taken for the answer to this one.
        const size_t from = keyapp::log().size();
        EXPECT_TRUE(keyapp::sendSection(frame));
        EXPECT_NE(std::string::npos, page::waitDump(board_, tag, from));
        return page::lastDump(board_, from, tag);
    }

    // The language in use once loaded() holds on the UI thread, and an
    // event of the coding after that: the language loads beside the event
    // that asked for it.
    void switchLanguage(unsigned language, const std::function<bool()>& loaded)
    {
        coding_.language = language;
        keyapp::sendSection(v::coding(coding_));
        // Polls on the UI thread, where the language lookups are made, until the caller's
        // condition holds. The second coding must not go out earlier, or its event could still
        // find the old texts.
        ASSERT_TRUE(ui::waitUntil(
            [&] {
                bool done = false;
                uicore::onUi([&] { done = loaded(); });
                return done;
            },
            20000));
        // Flipping the bit makes this coding differ from the one just sent, so it counts as a
        // change and raises an event, which now meets the loaded language. A flip, unlike a fixed
        // value, also works on repeated calls.
        coding_.b8Bit4 ^= 1;
        ASSERT_TRUE(keyapp::sendSection(v::coding(coding_)));
    }

    void switchLanguage(unsigned language, const char* tag, const std::string& text)
    {
        // The text must differ from what the tag has in the language in use; otherwise the
        // condition holds at once and nothing is waited for. The callers make sure of it by
        // replacing the text in the new language's file.
        switchLanguage(language, [tag, text] { return text == get_lang_str_by_tag(tag); });
    }

    v::Coding coding_;
};

// --- Vehicle status page -----------------------------------------------------

struct StatusCase {
    const char* name;
    std::vector<v::CbsEntry> entries;
    // The icon is expected at position 0 of the page's dump and the text of the tag at position 2;
    // the other five lines stay as they are without items.
    const char* icon;
    const char* tag;
};

// bit7 comes before bit6 in the arguments, so the pair reads as a binary number: (3, 0, 1) puts 1
// into bits 6-7 and (3, 1, 0) puts 2 there.
v::CbsEntry flagged(v::CbsEntry e, unsigned kind, unsigned bit7, unsigned bit6)
{
    e.kind = kind;
    e.flagBit7 = bit7;
    e.flagBit6 = bit6;
    return e;
}

v::CbsEntry broken(v::CbsEntry e)
{
    // The status is left alone, so an item can be in order by its status and still count as broken
    // by its distance.
    e.distance = kBrokenSensor;
    return e;
}

TEST_F(VehicleInfoPages, TheStatusPageShowsTheWorstServiceItemAndTheLights)
{
    startOnStatusPage();
    // The dump has a fixed order: service icon, lights icon, service text, lights text, title,
    // then the two buttons. The cases below start from this list and replace only the lines they
    // are about.
    const std::vector<std::string> none = {"cbs_green_01.png", "parking_light_off_02.png",
                                           sid("LS_STATUSHERO_CBS_MESSAGE_COUNT_ZERO"),
                                           sid("LS_STATUSHERO_LIGHTSTATUS_OFF"),
                                           sid("LS_MAINHERO_VEHICLESTATUSTITLE"), "service_button:enabled",
                                           "light_button:enabled"};
    EXPECT_EQ(none, lastDump("Hero2"));
    EXPECT_TRUE(pictureAt(30, 96, "cbs_green_01.png"));

    const char* zero = "LS_STATUSHERO_CBS_MESSAGE_COUNT_ZERO";
    const char* required = "LS_STATUSHERO_CBS_MESSAGE_REQUIRED";
    const char* overdue = "LS_STATUSHERO_CBS_MESSAGE_OVERDUE";
    // Neighbouring cases must carry different entries, because sendAndDump expects every frame to
    // change what is stored; keep that in mind when adding or moving one. A broken sensor gives
    // the yellow icon with the "required" text here, while the list and the detail pages give it a
    // grey icon. With several items the most urgent decides: near, overdue and broken together
    // read as overdue.
    const StatusCase cases[] = {
        {"overdue", {item(1, kOverdue)}, "cbs_yellow_01.png", overdue},
        {"in order", {item(1)}, "cbs_green_01.png", zero},
        {"due soon", {item(1), item(2, kNear)}, "cbs_yellow_01.png", required},
        {"broken sensor", {broken(item(6))}, "cbs_yellow_01.png", required},
        {"the worst counts", {item(2, kNear), item(3, kOverdue), broken(item(6))}, "cbs_yellow_01.png", overdue},
        {"bits 0-1 at 3 with 6-7 at 1", {flagged(item(1, kOverdue), 3, 0, 1)}, "cbs_yellow_01.png", overdue},
        {"bits 0-1 at 3 with 6-7 at 2", {flagged(item(1, kOverdue), 3, 1, 0)}, "cbs_green_01.png", zero},
        {"bits 0-1 at 1", {flagged(item(1, kOverdue), 1, 0, 0)}, "cbs_green_01.png", zero},
        {"inspection without due date", {item(32, kOverdue)}, "cbs_green_01.png", zero},
        {"inspection with due date", {item(32, kOverdue, 26, 3)}, "cbs_yellow_01.png", overdue},
        {"vehicle check as 17", {item(17, kOverdue)}, "cbs_yellow_01.png", overdue},
        {"vehicle check as 100", {item(100, kOverdue)}, "cbs_yellow_01.png", overdue},
        {"an item without a page", {item(4, kOverdue)}, "cbs_green_01.png", zero},
        {"no items", {}, "cbs_green_01.png", zero},
    };
    for (const StatusCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> expected = none;
        expected[0] = c.icon;
        expected[2] = sid(c.tag);
        EXPECT_EQ(expected, sendAndDump(cbs(c.entries), "Hero2"));
        // The dump says what the page was told to show; the screen is polled separately, since the
        // new picture may be drawn a little later.
        EXPECT_TRUE(ui::waitUntil([&c] { return pictureAt(30, 96, c.icon); }, 20000));
    }

    struct Light {
        const char* name;
        void (*set)(v::Cl&);
    };
    // Each case starts from a fresh frame, so one light burns at a time and the previous one goes
    // out. The page starts with all lights off, which is why "none" comes last: as the first case
    // it would change nothing.
    const Light lights[] = {
        {"right parking", [](v::Cl& cl) { cl.lightBit0 = 1; }},
        {"left parking", [](v::Cl& cl) { cl.lightBit1 = 1; }},
        {"side lights", [](v::Cl& cl) { cl.lightBit2 = 1; }},
        {"none", [](v::Cl&) {}},
    };
    for (const Light& l : lights) {
        SCOPED_TRACE(l.name);
        v::Cl cl;
        l.set(cl);
        const bool on = std::string(l.name) != "none";
        const char* icon = on ? "parking_light_on_02.png" : "parking_light_off_02.png";
        const std::vector<std::string> dump = sendAndDump(v::cl(cl), "Hero2");
        ASSERT_EQ(7u, dump.size());
        EXPECT_EQ(icon, dump[1]);
        EXPECT_EQ(sid(on ? "LS_STATUSHERO_LIGHTSTATUS_ON" : "LS_STATUSHERO_LIGHTSTATUS_OFF"), dump[3]);
        EXPECT_TRUE(ui::waitUntil([icon] { return pictureAt(30, 142, icon); }, 20000));
    }
}

TEST_F(VehicleInfoPages, AServiceTextOfTwoLinesStartsHigher)
{
    // The files are changed before the key starts, so it loads the long text from the beginning.
    for (int language : {2, 3}) {
        replaceTexts(languageFile(language),
                     {{"LS_STATUSHERO_CBS_MESSAGE_OVERDUE",
                       "Service overdue: please make an appointment with your service partner"}});
    }
    startOnStatusPage();
    // One line starts at y 85 on the screen, two at 75.
    const auto textAbove85 = [] { return anyPixel(80, 75, 150, 9, blueGreen); };
    // The strip that textAbove85 looks at covers y 75 to 83. A single line starting at 85 leaves
    // it empty, while the first line of a two-line text falls into it.
    EXPECT_TRUE(anyPixel(80, 85, 150, 20, blueGreen));
    EXPECT_FALSE(textAbove85());
    keyapp::sendSection(cbs({item(1, kOverdue)}));
    dumpWhere("Hero2", [](const std::vector<std::string>& d) {
        return d.size() == 7 && d[2] == sid("LS_STATUSHERO_CBS_MESSAGE_OVERDUE");
    });
    EXPECT_TRUE(ui::waitUntil(textAbove85, 20000));
    // Back to the short text: the higher start must be undone, not kept from the long one.
    keyapp::sendSection(cbs({item(1)}));
    dumpWhere("Hero2", [](const std::vector<std::string>& d) {
        return d.size() == 7 && d[2] == sid("LS_STATUSHERO_CBS_MESSAGE_COUNT_ZERO");
    });
    EXPECT_TRUE(ui::waitUntil([&] { return !textAbove85(); }, 20000));
}

TEST_F(VehicleInfoPages, ALanguageChangeReTextsTheStatusPageBeforeItWasShown)
{
    const std::string longZero = "No service is required for your vehicle at the moment, drive on";
    replaceTexts(languageFile(3), {{"LS_STATUSHERO_CBS_MESSAGE_COUNT_ZERO", longZero}});
    ASSERT_TRUE(keyapp::start());
    // Still on the lock screen: the page's message is one line at y 85 of
    // its strip, and two once the language's long text came.
    const std::string zero = sid("LS_STATUSHERO_CBS_MESSAGE_COUNT_ZERO");
    // The label lies 320 px further down in the window than it does on the screen: 320 + 85 = 405
    // for one line, and 320 + 75 = 395 once the text takes two.
    EXPECT_EQ(320 + 85, labelRect(&hero2Act, zero).y);
    switchLanguage(3, "LS_STATUSHERO_CBS_MESSAGE_COUNT_ZERO", longZero);
    // Had the page been opened in the meantime, the new position would prove nothing about a page
    // that has not been shown.
    EXPECT_NE(UI_STATE_SECURITY + 1, uiState());
    EXPECT_EQ(320 + 75, labelRect(&hero2Act, zero).y);
}

// --- Service list ------------------------------------------------------------

// Overdue, broken, three due soon (two in one month, one without a date),
// two in order.
std::vector<v::CbsEntry> mixedItems()
{
    // The positions matter to the callers: the order test erases index 4 (id 3, brake fluid) and
    // makes index 0 (id 1, engine oil) overdue, and the fling test counts on seven rows.
    return {item(1, 0, 27, 1), item(6, kNear, 26, 9), broken(item(35)), item(5, kNear),
            item(3, kOverdue, 26, 5), item(2, kNear, 26, 9), item(32, 0, 28, 1)};
}

std::vector<std::string> listDump(const std::vector<std::pair<const char*, const char*>>& rows)
{
    // Two lines for the page itself, then three for each row: icon, name and button. The rows must
    // be given in the order they are displayed, as the dump is compared line by line.
    std::vector<std::string> d = {"background_subhero.png", sid("LS_SERVICEHERO_TITLE")};
    for (const auto& [icon, tag] : rows) {
        d.push_back(icon);
        d.push_back(sid(tag));
        d.push_back("cbs_list_button:enabled");
    }
    return d;
}

TEST_F(VehicleInfoPages, TheServiceListOrdersByUrgencyAndDueDate)
{
    startOnStatusPage({cbs(mixedItems())});
    tapTo(120, 95, kServiceList, "Hero21");
    // Urgency goes first: overdue, broken sensor, due soon, in order. Among the three due soon,
    // the one without a date leads; front and rear brake share September 2026, so the smaller id 2
    // goes before 6 although 6 was sent earlier. Of the two in order, January 2027 comes before
    // January 2028.
    const std::vector<std::string> ordered = listDump({
        {"cbs_brakefluid_yellow_02.png", "LS_SERVICEHERO_BREAKFLUID"},
        {"cbs_gearboxfluid_grey_02.png", "LS_SERVICEHERO_GEARBOX"},
        {"cbs_service_incl_yellow_02.png", "LS_SERVICEHERO_SERVICE_INCLUSIVE"},
        {"cbs_frontbrake_yellow_02.png", "LS_SERVICEHERO_FRONTBREAK"},
        {"cbs_rearbrake_yellow_02.png", "LS_SERVICEHERO_REARBREAK"},
        {"cbs_engineoil_green_02.png", "LS_SERVICEHERO_MOTOR"},
        {"cbs_vehicleinspection_green_02.png", "LS_SERVICEHERO_VEHICLE_INSPECTION"},
    });
    EXPECT_EQ(ordered, dumpIs("Hero21", ordered));
    // The first three rows' icons, right of their names.
    EXPECT_TRUE(pictureAt(200, 100, "cbs_brakefluid_yellow_02.png"));
    // Rows are 60 px high, so the icons follow at 160 and 220 after the first at 100.
    EXPECT_TRUE(pictureAt(200, 160, "cbs_gearboxfluid_grey_02.png"));
    EXPECT_TRUE(pictureAt(200, 220, "cbs_service_incl_yellow_02.png"));
    EXPECT_TRUE(anyPixel(20, 80, 100, 40, whiteish));

    // The brake fluid dropped and the engine oil overdue: both move.
    std::vector<v::CbsEntry> items = mixedItems();
    // Index 4 is the brake fluid. The erase lies behind index 0, so the engine oil is still the
    // first entry on the next line.
    items.erase(items.begin() + 4);
    items[0].status = kOverdue;
    keyapp::sendSection(cbs(items));
    // The engine oil is due in January 2027, later than both brakes in September 2026, yet it goes
    // to the top: its status outweighs any date.
    const std::vector<std::string> after = listDump({
        {"cbs_engineoil_yellow_02.png", "LS_SERVICEHERO_MOTOR"},
        {"cbs_gearboxfluid_grey_02.png", "LS_SERVICEHERO_GEARBOX"},
        {"cbs_service_incl_yellow_02.png", "LS_SERVICEHERO_SERVICE_INCLUSIVE"},
        {"cbs_frontbrake_yellow_02.png", "LS_SERVICEHERO_FRONTBREAK"},
        {"cbs_rearbrake_yellow_02.png", "LS_SERVICEHERO_REARBREAK"},
        {"cbs_vehicleinspection_green_02.png", "LS_SERVICEHERO_VEHICLE_INSPECTION"},
    });
    EXPECT_EQ(after, dumpIs("Hero21", after));
    EXPECT_TRUE(ui::waitUntil([] { return pictureAt(200, 100, "cbs_engineoil_yellow_02.png"); }, 20000));
}

TEST_F(VehicleInfoPages, TheVehicleCheckIsListedUnderEitherId)
{
    for (unsigned id : {17u, 100u}) {
        SCOPED_TRACE(id);
        // The first round starts the key with the items in place; the second finds it running on
        // the status page, where the last back() left it, and only sends the new id.
        if (!keyapp::started()) {
            startOnStatusPage({cbs({item(id, kOverdue), item(1)})});
        } else {
            keyapp::sendSection(cbs({item(id, kOverdue), item(1)}));
        }
        tapTo(120, 95, kServiceList, "Hero21");
        const std::vector<std::string> rows = listDump({
            {"cbs_vehiclecheck_yellow_02.png", "LS_SERVICEHERO_VEHICLE"},
            {"cbs_engineoil_green_02.png", "LS_SERVICEHERO_MOTOR"},
        });
        EXPECT_EQ(rows, dumpIs("Hero21", rows));
        // The overdue check stands above the engine oil in order, so a tap on the first row opens
        // its page whichever id was sent.
        tapTo(200, 100, 19, "Hero211");
        const std::vector<std::string> detail = {"background_subhero.png", "cbs_vehiclecheck_yellow_03.png",
                                                 sid("LS_VEHCHECK_TITLE"),  sid("LS_DATENUM"),
                                                 "",                        sid("LS_SC_KMNUM"),
                                                 "",                        sid("LS_VEHICLE_CHECKDESC_R")};
        EXPECT_EQ(detail, dumpIs("Hero211", detail));
        back(kServiceList);
        back(kStatusPage);
    }
}

// The vehicle check takes its place among dated items by its own date
// under either id; on an equal date the smaller of the ids it is reported
// under goes first.
TEST_F(VehicleInfoPages, TheVehicleCheckIsOrderedByItsDateUnderEitherId)
{
    struct OrderCase {
        const char* name;
        unsigned checkId;
        unsigned checkYear;
        unsigned checkMonth;
        v::CbsEntry other;
        bool checkFirst;
    };
    // Both items are due soon in every case, so only date and id can decide. June 2028 is after
    // February 2027, and December 2026 before it although 12 is the larger month: the year counts
    // first. With equal dates, 17 is smaller than the gearbox's 35 and goes first, while 100 is
    // larger and goes second.
    const OrderCase cases[] = {
        {"as 17, due after the brakes", 17, 28, 6, item(2, kNear, 27, 2), false},
        {"as 100, due after the brakes", 100, 28, 6, item(2, kNear, 27, 2), false},
        {"as 17, due before the brakes", 17, 26, 12, item(2, kNear, 27, 2), true},
        {"as 100, due before the brakes", 100, 26, 12, item(2, kNear, 27, 2), true},
        {"as 17, due with the gearbox", 17, 27, 2, item(35, kNear, 27, 2), true},
        {"as 100, due with the gearbox", 100, 27, 2, item(35, kNear, 27, 2), false},
    };
    const std::pair<const char*, const char*> check = {"cbs_vehiclecheck_yellow_02.png", "LS_SERVICEHERO_VEHICLE"};
    startOnStatusPage();
    for (const OrderCase& c : cases) {
        SCOPED_TRACE(c.name);
        keyapp::sendSection(cbs({item(c.checkId, kNear, c.checkYear, c.checkMonth), c.other}));
        tapTo(120, 95, kServiceList, "Hero21");
        // The gearbox icon is yellow here and grey in mixedItems(), because this entry is due soon
        // and has no broken sensor.
        const std::pair<const char*, const char*> other =
            c.other.id == 2 ? std::pair{"cbs_frontbrake_yellow_02.png", "LS_SERVICEHERO_FRONTBREAK"}
                            : std::pair{"cbs_gearboxfluid_yellow_02.png", "LS_SERVICEHERO_GEARBOX"};
        const std::vector<std::string> rows = c.checkFirst ? listDump({check, other}) : listDump({other, check});
        EXPECT_EQ(rows, dumpIs("Hero21", rows));
        // The next case taps the status page again, so the list has to be left first.
        back(kStatusPage);
    }
}

TEST_F(VehicleInfoPages, ADragKeepsTheRowShutAndFastFlingsEndAlike)
{
    startOnStatusPage({cbs(mixedItems())});
    tapTo(120, 95, kServiceList, "Hero21");
    // Finds the rows by their size, 210 x 60, and returns the smallest y among the visible ones,
    // relative to their parent: 0 at rest, negative once scrolled up. If the row size changes,
    // nothing matches and the result stays 1000.
    const auto rowsTop = [] {
        int top = 1000;
        uicore::onUi([&top] {
            std::function<void(LiteBox*)> walk = [&](LiteBox* box) {
                for (int i = 0; i < box->num_children; ++i) {
                    LiteBox* c = box->children[i];
                    if (c->is_visible && c->rect.w == 210 && c->rect.h == 60) {
                        top = std::min(top, c->rect.y);
                    }
                    walk(c);
                }
            };
            walk(hero21Act.window->box);
        });
        return top;
    };
    // 7 px: the list follows, the row under the finger does not open.
    ASSERT_EQ(0, rowsTop());
    // The finger goes down on the third row, where a tap would open a detail page, and moves up by
    // 7 px before it is lifted.
    ASSERT_EQ(0, writer_->touchDown(200, 220));
    ASSERT_EQ(0, writer_->touchMove(200, 213));
    EXPECT_TRUE(ui::waitUntil([&rowsTop] { return rowsTop() < 0; }, 20000));
    ASSERT_EQ(0, writer_->touchUp());
    // The release has to be taken in before the state is read; otherwise a row that opened on it
    // would go unnoticed.
    syncInput();
    EXPECT_EQ(kServiceList, uiState());

    // Two flings far above 320 px/s: each glides at 320 px/s past the
    // content's end and springs back to rest with the last row at the
    // list's bottom, the rows' top at 217 - 7 x 60.
    constexpr int kBottom = 217 - 7 * 60;
    // 120 px in 40 ms are 3000 px/s and in 15 ms 8000 px/s. Without the limit the two would glide
    // differently; with it both must come to rest at 217 - 420 = -203.
    for (int ms : {40, 15}) {
        SCOPED_TRACE(ms);
        back(kStatusPage);
        tapTo(120, 95, kServiceList, "Hero21");
        ASSERT_EQ(0, writer_->drag(120, 250, 120, 130, ms, 4));
        EXPECT_TRUE(ui::waitUntil([&rowsTop] { return rowsTop() == kBottom; }, 20000)) << rowsTop();
    }
}

TEST_F(VehicleInfoPages, AnArabicLanguageSetsTheRowsRightToLeft)
{
    startOnStatusPage({cbs({item(1, kOverdue)})});
    tapTo(120, 95, kServiceList, "Hero21");
    // The name's first letters on the left of its 118 px.
    const auto leftText = [] { return anyPixel(15, 80, 30, 40, whiteish); };
    // Covers x 110 to 132, the far end of the name's 118 px when they start at 15. The short name
    // leaves it empty while the text is set from the left.
    const auto rightText = [] { return anyPixel(110, 80, 23, 40, whiteish); };
    EXPECT_TRUE(leftText());
    EXPECT_FALSE(rightText());
    // No text is replaced for this language, so the wait is for the language's direction instead
    // of a known string.
    switchLanguage(9, [] { return is_arabic_language() != 0; });
    EXPECT_TRUE(ui::waitUntil([&] { return rightText() && !leftText(); }, 20000));
}

// --- Service detail pages ----------------------------------------------------

struct DetailCase {
    unsigned id;
    int state;
    const char* tag;
    // The part of the picture's name that differs between items: "engineoil" with the colour
    // "green" gives cbs_engineoil_green_03.png.
    const char* word;
    const char* title;
    // The four descriptions, of which the item's status and sensor choose one.
    const char* ok;
    const char* overdue;
    const char* near;
    const char* broken;  // nullptr: the item has no sensor
};

// One row for each detail page, by id, state and dump tag. The order matters in one place: a later
// test takes the rear brake as index 5.
const DetailCase kDetails[] = {
    {17, 19, "Hero211", "vehiclecheck", "LS_VEHCHECK_TITLE", "LS_VEHICLE_CHECKDESC", "LS_VEHICLE_CHECKDESC_R",
     "LS_VEHICLE_CHECKDESC_Y", nullptr},
    {1, 20, "Hero212", "engineoil", "LS_OIL_TITLE", "LS_ENGINE_OILDESC", "LS_ENGINE_OILDESC_R", "LS_ENGINE_OILDESC_Y",
     "LS_ENGINE_OILDESC_SENSOR"},
    {3, 21, "Hero213", "brakefluid", "LS_BRAKEFLUID_TITLE", "LS_BRAKE_FLUIDDESC", "LS_BRAKE_FLUIDDESC_R",
     "LS_BRAKE_FLUIDDESC_Y", nullptr},
    {35, 22, "Hero214", "gearboxfluid", "LS_GEARBOXFLUID_TITLE", "LS_GEARBOXOIL_TEXT_OK",
     "LS_CBS_GEARBOXOIL_TEXT_OVERDUE", "LS_CBS_GEARBOXOIL_TEXT_NEAR_FUTURE", "LS_CBS_GEARBOXOIL_TEXT_BROKEN_SENSOR"},
    {2, 23, "Hero215", "frontbrake", "LS_FRONTBREAK_TITLE", "LS_FRONT_BRAKEDESC", "LS_FRONT_BRAKEDESC_R",
     "LS_FRONT_BRAKEDESC_Y", "LS_FRONT_BRAKEDESC_SENSOR"},
    {6, 24, "Hero216", "rearbrake", "LS_REARBRAKE_TITLE", "LS_REAR_BRAKEDESC", "LS_REAR_BRAKEDESC_R",
     "LS_REAR_BRAKEDESC_Y", "LS_REAR_BRAKEDESC_SENSOR"},
    {7, 25, "Hero217", "DPF", "LS_DPF_TITLE", "LS_DPF_DESC", "LS_DPF_DESC_R", "LS_DPF_DESC_Y", nullptr},
    {5, 26, "Hero218", "service_incl", "LS_SERVICE_INCLUSIVE_TITLE", "LS_SERVICE_INCLUSIVE_DESC",
     "LS_SERVICE_INCLUSIVE_DESC_R", "LS_SERVICE_INCLUSIVE_DESC_Y", nullptr},
    {32, 27, "Hero219", "vehicleinspection", "LS_VEHICLE_INSPECTION_TITLE", "LS_INSPECTIONDESC", "LS_INSPECTIONDESC_R",
     "LS_INSPECTIONDESC_Y", nullptr},
};

// The colour goes into the picture's name and the description into the last line; title and
// headings stay the same for every status of an item.
std::vector<std::string> detailDump(const DetailCase& c, const char* colour, const char* description)
{
    return {"background_subhero.png",
            std::string("cbs_") + c.word + "_" + colour + "_03.png",
            sid(c.title),
            sid("LS_DATENUM"),
            "",
            sid("LS_SC_KMNUM"),
            "",
            sid(description)};
}

TEST_F(VehicleInfoPages, EachDetailPageShowsItsItemByStatus)
{
    startOnStatusPage();
    for (const DetailCase& c : kDetails) {
        SCOPED_TRACE(c.tag);
        // The item alone, in order, with a due date (the inspection needs
        // one to be reported).
        keyapp::sendSection(cbs({item(c.id, 0, 27, 4)}));
        // With a single item the list has one row, so the same tap opens whichever page the case
        // is about.
        tapTo(120, 95, kServiceList, "Hero21");
        tapTo(200, 100, c.state, c.tag);
        EXPECT_EQ(detailDump(c, "green", c.ok), dumpIs(c.tag, detailDump(c, "green", c.ok)));
        EXPECT_TRUE(pictureAt(40, 74, std::string("cbs_") + c.word + "_green_03.png"));
        struct Status {
            v::CbsEntry entry;
            const char* colour;
            const char* description;
        };
        // These frames arrive while the detail page is open, so each one tests a refresh in place
        // and not a newly opened page.
        std::vector<Status> statuses = {{item(c.id, kOverdue, 27, 4), "yellow", c.overdue},
                                        {item(c.id, kNear, 27, 4), "yellow", c.near}};
        if (c.broken != nullptr) {
            // The status stays at 0 here, so grey can come only from the distance value and not
            // from an overdue or near item.
            statuses.push_back({broken(item(c.id, 0, 27, 4)), "grey", c.broken});
        }
        for (const Status& s : statuses) {
            keyapp::sendSection(cbs({s.entry}));
            const std::vector<std::string> expected = detailDump(c, s.colour, s.description);
            EXPECT_EQ(expected, dumpIs(c.tag, expected)) << s.description;
        }
        back(kServiceList);
        back(kStatusPage);
    }
}

TEST_F(VehicleInfoPages, OneEventRefreshesTheDetailPageShownOnce)
{
    startOnStatusPage({cbs({item(2, kNear, 27, 4)})});
    tapTo(120, 95, kServiceList, "Hero21");
    tapTo(200, 100, 23, "Hero215");
    // Taken once the page is open, so the dump from opening it is not counted with the one the
    // event brings.
    const size_t from = keyapp::log().size();
    ASSERT_TRUE(keyapp::sendSection(cbs({item(2, kOverdue, 27, 4)})));
    ASSERT_NE(std::string::npos, page::waitDump(board_, "Hero215", from));
    // A second refresh would be logged after the dump just found, so the key gets time to finish
    // its queue before the lines are counted.
    syncInput();
    const std::vector<std::string> lines = page::dumpLines(board_, from, "Hero215");
    // The background stands once in each dump, so its count is the number of refreshes.
    EXPECT_EQ(1, std::count(lines.begin(), lines.end(), "background_subhero.png"));
    EXPECT_EQ(1, std::count(lines.begin(), lines.end(), "cbs_frontbrake_yellow_03.png"));
    // None of the other eight pages dumps.
    for (const DetailCase& c : kDetails) {
        if (c.state != 23) {
            EXPECT_TRUE(page::dumpLines(board_, from, c.tag).empty()) << c.tag;
        }
    }
}

TEST_F(VehicleInfoPages, AnotherDetailPageBuildsTheWidgetsInItsWindow)
{
    startOnStatusPage({cbs({item(1, kOverdue, 26, 4), item(6, kNear, 27, 4)})});
    tapTo(120, 95, kServiceList, "Hero21");
    // Counts the direct children of a page's window box, or gives -1 while there is no window.
    const auto children = [](activity_t* a) {
        int n = -1;
        uicore::onUi([&] { n = a->window != nullptr ? a->window->box->num_children : -1; });
        return n;
    };
    // Taken before either page is opened, so these are the counts without the detail widgets.
    const int empty212 = children(&hero212Act);
    const int empty216 = children(&hero216Act);
    tapTo(200, 100, 20, "Hero212");
    const int built = children(&hero212Act) - empty212;
    EXPECT_GT(built, 0);
    back(kServiceList);
    // Leaving the page must take its widgets out again, or they would pile up with each visit.
    EXPECT_EQ(empty212, children(&hero212Act));
    // The rear brake is only due soon and stands below the overdue engine oil, hence the tap on
    // the second row.
    tapTo(200, 160, 24, "Hero216");
    // The same number of widgets now stands in this window and none in the other. A page that kept
    // its own set would fail the check of the first window.
    EXPECT_EQ(empty216 + built, children(&hero216Act));
    EXPECT_EQ(empty212, children(&hero212Act));
    const DetailCase& rear = kDetails[5];
    EXPECT_EQ(detailDump(rear, "yellow", rear.near), dumpIs("Hero216", detailDump(rear, "yellow", rear.near)));
    EXPECT_TRUE(pictureAt(40, 74, "cbs_rearbrake_yellow_03.png"));
}

TEST_F(VehicleInfoPages, ALongDescriptionGrowsByTenPixels)
{
    std::string longText;
    // Long enough to outgrow the description's usual height; the ASSERT_GT below makes sure it
    // really does with the font in use.
    for (int i = 0; i < 14; ++i) {
        longText += "The engine oil change is overdue. ";
    }
    replaceTexts(languageFile(2), {{"LS_ENGINE_OILDESC_R", longText}});
    startOnStatusPage({cbs({item(1, kOverdue, 26, 4)})});
    tapTo(120, 95, kServiceList, "Hero21");
    tapTo(200, 100, 20, "Hero212");
    const DFBRectangle shortRect = labelRect(&hero212Act, sid("LS_ENGINE_OILDESC_R"));
    int lines = 0;
    int size = 0;
    // The size is read from this tag, not from that of the text shown, so the expected height
    // below depends on this tag's entry in the language file.
    uicore::onUi([&] { size = get_lang_font_size_by_tag("LS_VEHICLE_CHECKDESC_Y"); });
    uicore::onUi([&] {
        std::function<void(LiteBox*)> walk = [&](LiteBox* box) {
            for (int i = 0; i < box->num_children; ++i) {
                LiteBox* c = box->children[i];
                LiteLabel* l = reinterpret_cast<LiteLabel*>(c);
                if (c->type == 0x8004 && sid("LS_ENGINE_OILDESC_R") == lite_get_label_sid(l)) {
                    lines = lite_get_label_total_lines(l);
                }
                walk(c);
            }
        };
        walk(hero212Act.window->box);
    });
    // If the text fitted into 164 px, the growth would not be tested at all. With a 16 px font,
    // for example, 10 lines need 162 and would stop here, while 11 need 178 and lead to an
    // expected height of 188.
    ASSERT_GT(lines * size + 2, 164);
    EXPECT_EQ(lines * size + 2 + 10, shortRect.h);

    // The description scrolls; leaving while it still glides frees the
    // list only after its animation stopped, and the page opens again.
    const auto page = [] {
        // Compares only the screen's rows 40 to 289, so a change above or below the page's content
        // does not count as scrolling.
        const std::vector<uint32_t> screen = ui::screen();
        return std::vector<uint32_t>(screen.begin() + 40 * 240, screen.begin() + 290 * 240);
    };
    const std::vector<uint32_t> still = page();
    ASSERT_EQ(0, writer_->drag(120, 260, 120, 140, 40, 4));
    EXPECT_TRUE(ui::waitUntil([&] { return page() != still; }, 20000));
    // Pressed as soon as the first movement is seen, so the list is most likely still gliding when
    // the page is left.
    ASSERT_EQ(0, writer_->key(kBackKey));
    ASSERT_TRUE(waitState(kServiceList));
    tapTo(200, 100, 20, "Hero212");
    // The reopened page must look as it did before the drag, so neither the old scroll position
    // nor a running animation may survive.
    EXPECT_TRUE(ui::waitUntil([&] { return page() == still; }, 20000));
}

// --- Lights page -------------------------------------------------------------

TEST_F(VehicleInfoPages, TheLightsPageShowsEachLight)
{
    startOnStatusPage();
    tapTo(120, 141, kLightsPage, "Hero22");
    struct Case {
        unsigned right, left, side;
    };
    // The first case repeats the state the page opened with, so the result of sendSection is not
    // checked here. All lights on and then all off also shows that the rows change together.
    const Case cases[] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 1}, {0, 0, 0}};
    // The state column's rows on the screen.
    const int rowY[] = {132, 176, 220};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.right) + std::to_string(c.left) + std::to_string(c.side));
        v::Cl cl;
        cl.lightBit0 = c.right;
        cl.lightBit1 = c.left;
        cl.lightBit2 = c.side;
        keyapp::sendSection(v::cl(cl));
        // A single light is enough to switch the page's icon and headline to on.
        const bool any = c.right || c.left || c.side;
        const auto state = [](unsigned on) { return sid(on ? "LS_LIGHTHERO_LIGHT_ON" : "LS_LIGHTHERO_LIGHT_OFF"); };
        const std::vector<std::string> expected = {any ? "parking_light_on_03.png" : "parking_light_off_03.png",
                                                   sid("LS_LIGHTHERO_LIGHTS"),
                                                   sid(any ? "LS_LIGHTHERO_ON" : "LS_LIGHTHERO_OFF"),
                                                   sid("LS_LIGHTHERO_RIGHT_PARKING"),
                                                   "right:" + state(c.right),
                                                   sid("LS_LIGHTHERO_LEFT_PARKING"),
                                                   "left:" + state(c.left),
                                                   sid("LS_LIGHTHERO_SIDE"),
                                                   "side:" + state(c.side)};
        EXPECT_EQ(expected, dumpIs("Hero22", expected));
        // Same order as rowY: right, left, side.
        const unsigned on[] = {c.right, c.left, c.side};
        for (int row = 0; row < 3; ++row) {
            // Both colours are checked, since a new text drawn over an old one that was not
            // cleared would show the two together.
            EXPECT_TRUE(anyPixel(120, rowY[row], 60, 20, on[row] ? reddish : greyish)) << row;
            EXPECT_FALSE(anyPixel(120, rowY[row], 60, 20, on[row] ? greyish : reddish)) << row;
        }
        EXPECT_TRUE(pictureAt(40, 74, expected[0]));
    }
}

TEST_F(VehicleInfoPages, TheHiddenLightsPageCatchesUpOnItsNextShowing)
{
    startOnStatusPage();
    tapTo(120, 141, kLightsPage, "Hero22");
    back(kStatusPage);
    // Taken after the page was left, so its own earlier dump is not found by the check that the
    // hidden page stays silent.
    const size_t from = keyapp::log().size();
    v::Cl cl;
    cl.lightBit2 = 1;
    ASSERT_TRUE(keyapp::sendSection(v::cl(cl)));
    EXPECT_TRUE(page::dumpLines(board_, from, "Hero22").empty());
    tapTo(120, 141, kLightsPage, "Hero22");
    // Index 8 is the last of the nine lines, the state of the side lights; at() throws if the dump
    // is shorter.
    EXPECT_EQ("side:" + sid("LS_LIGHTHERO_LIGHT_ON"), lastDump("Hero22").at(8));
    EXPECT_TRUE(pictureAt(40, 74, "parking_light_on_03.png"));
}

TEST_F(VehicleInfoPages, ALanguageChangeReLaysOutTheHiddenLightsPage)
{
    replaceTexts(languageFile(3), {{"LS_LIGHTHERO_RIGHT_PARKING", "Right"}});
    startOnStatusPage();
    tapTo(120, 141, kLightsPage, "Hero22");
    const std::string right = sid("LS_LIGHTHERO_RIGHT_PARKING");
    // Two lines: at its tag's y and 8 px lower; one line: also centred in
    // its 58 px.
    EXPECT_EQ(124 + 8, labelRect(&hero22Act, right).y);
    // The page is left before the language changes, so the new position must come from a lay-out
    // done while it is hidden.
    back(kStatusPage);
    switchLanguage(3, "LS_LIGHTHERO_RIGHT_PARKING", "Right");
    // One line of 16 px in 58 px leaves 42, half of it above: 124 + 21 + 8 = 153, against 132 for
    // two lines.
    EXPECT_EQ(124 + (58 - 16) / 2 + 8, labelRect(&hero22Act, right).y);
}

// --- The data the pages ask for ---------------------------------------------------

// The info request's third byte: the service items' flag.
constexpr size_t kCbsIndex = 2;
constexpr uint8_t kCbsFlag = 0x80;

TEST_F(VehicleInfoPages, TheServiceItemsAreAskedForUntilTheLightsPageTakesOver)
{
    startOnStatusPage();
    // Starts from the number of frames sent so far, so an earlier request cannot satisfy the check
    // for this page.
    EXPECT_TRUE(askedSince(framesSent(), kCbsIndex, kCbsFlag)) << "page 1";
    tapTo(120, 95, kServiceList, "Hero21");
    EXPECT_TRUE(askedSince(framesSent(), kCbsIndex, kCbsFlag)) << "page 15";
    back(kStatusPage);
    tapTo(120, 141, kLightsPage, "Hero22");
    // Three rounds of the locks' request span more than the service items'
    // ten seconds.
    notAskedAnyMore(kCbsIndex, kCbsFlag);
}

// --- Through the pages -------------------------------------------------------------

TEST_F(VehicleInfoPages, SwipesAndTapsLeadThroughTheVehiclePages)
{
    // The overdue engine oil takes the first row and the brake fluid in order the second, which is
    // why the tap at y 160 leads to state 21.
    startOnStatusPage({cbs({item(1, kOverdue, 26, 4), item(3, 0, 28, 1)})});
    tapTo(120, 95, kServiceList, "Hero21");
    tapTo(200, 160, 21, "Hero213");
    back(kServiceList);
    back(kStatusPage);
    tapTo(120, 141, kLightsPage, "Hero22");
    back(kStatusPage);
}

}  // namespace
