// The screen gallery of the vehicle-information pages: keyapp beside mcusim
// as a person runs it, the vehicle sent as sections, the pages opened by
// swipes and taps.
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

// Status values for item(): 2 shows as overdue and 1 as due soon; the entries meant to be in order
// carry a plain 0.
constexpr unsigned kOverdue = 2;
constexpr unsigned kNear = 1;

v::CbsEntry item(unsigned id, unsigned status, unsigned year, unsigned month)
{
    v::CbsEntry e;
    e.id = id;
    e.status = status;
    e.dueYear = year;
    e.dueMonth = month;
    return e;
}

// One section carries the whole list, so a test that wants a single row on the list page sends a
// single entry.
v::Frame cbs(const std::vector<v::CbsEntry>& entries)
{
    v::Cbs c;
    c.entries = entries;
    return v::cbs(c);
}

class VehicleInfoGallery : public KeyappFixture {
protected:
    // Leaves each test on the page tagged Hero2, where the taps in the tests start. The base SetUp
    // has to run first, and the startup helper is wrapped because a fatal assertion inside it
    // would return from the helper alone and let this method carry on.
    void SetUp() override
    {
        KeyappFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(startToRun());
        v::Coding coding;
        coding.language = 2;
        sendSection(v::coding(coding));
        // The log's length is taken before the stroke, so an older dump of the same page cannot
        // satisfy the wait.
        size_t from = key->log().size();
        ASSERT_EQ(0, key->input(dragCommand(kUnlockStroke)));
        ASSERT_NE(std::string::npos, key->waitLog("Hero1: windowsbutton", from)) << key->log();
        from = key->log().size();
        ASSERT_EQ(0, key->input(dragCommand(kNextPageStroke)));
        ASSERT_NE(std::string::npos, key->waitLog("Hero2: light_button", from)) << key->log();
    }

    // An input that leads to the page of tag; waits for the page's dump
    // line. The UI drops a touch while a transition still runs, and a main
    // page one whose up comes more than 200 ms after its down as the UI
    // thread handles them: after a long wait the input is given again.
    void go(const std::string& input, const std::string& tag, const std::string& last)
    {
        for (int attempt = 0; attempt < 3; ++attempt) {
            // Taken anew for each attempt, so only lines logged after this input count.
            const size_t from = key->log().size();
            ASSERT_EQ(0, key->input(input));
            if (key->waitLog(tag + ": " + last, from) != std::string::npos) {
                return;
            }
        }
        // Ends go() alone: the calling test records the failure and runs on.
        FAIL() << input << " did not lead to " << tag;
    }

    void sendAndWait(const v::Frame& frame, const std::string& tag, const std::string& last)
    {
        const size_t from = key->log().size();
        // The result goes unchecked here; the page's dump after `from` is the proof that the
        // section arrived.
        sendSection(frame);
        ASSERT_NE(std::string::npos, key->waitLog(tag + ": " + last, from));
    }

    void shot(const std::string& name, int uiState, const std::string& caption)
    {
        const std::string file = board.path("/tmp/" + name + ".png");
        Picture picture;
        // A failed screenshot returns here, so no gallery entry is made for a missing picture.
        ASSERT_TRUE(key->screenshot(file, picture));
        EXPECT_TRUE(gallery::add({name, uiState, caption}, file));
    }
};

TEST_F(VehicleInfoGallery, StatusPageListAndLights)
{
    shot("status-vehiclestatus-green", 1, "No service items, lights off");

    // The entries go in out of display order, so the list page has to sort them: overdue 1 (March
    // 26) and 17 (May 26), then 2, which is due soon, then 32 (October 27) before 3 (June 28).
    sendAndWait(cbs({item(1, kOverdue, 26, 3), item(2, kNear, 27, 2), item(3, 0, 28, 6), item(17, kOverdue, 26, 5),
                     item(32, 0, 27, 10)}),
                "Hero2", "light_button");
    v::Cl cl;
    cl.lightBit2 = 1;
    sendAndWait(v::cl(cl), "Hero2", "light_button");
    shot("status-vehiclestatus-overdue-light", 1, "A service item overdue, the side lights on");

    go("tap 120 95", "Hero21", "cbs_list_button");
    shot("status-servicelist-ordered", 15, "Overdue first, then due soon, then in order, each by due date");

    // The lights page opens from Hero2 and not from the service list, so the test steps back
    // first.
    go("key 104", "Hero2", "light_button");
    go("tap 120 141", "Hero22", "side:");
    shot("status-lights-side", 28, "Only the side lights on");
}

// One service item and the page it opens: the tag its dump lines start with, the word used in both
// the picture's name and its caption, and the UI state filed with the picture.
struct DetailShot {
    unsigned id;
    const char* tag;
    const char* name;
    int uiState;
};

TEST_F(VehicleInfoGallery, ServiceDetailPages)
{
    const DetailShot shots[] = {
        {17, "Hero211", "vehiclecheck", 19},      {1, "Hero212", "engineoil", 20},
        {3, "Hero213", "brakefluid", 21},         {35, "Hero214", "gearboxfluid", 22},
        {2, "Hero215", "frontbrake", 23},         {6, "Hero216", "rearbrake", 24},
        {7, "Hero217", "particlefilter", 25},     {5, "Hero218", "serviceinclusive", 26},
        {32, "Hero219", "inspection", 27},
    };
    for (const DetailShot& s : shots) {
        SCOPED_TRACE(s.name);
        // With one entry in the list, the same tap on the first row opens the right page for each
        // id.
        sendSection(cbs({item(s.id, kOverdue, 26, 3)}));
        go("tap 120 95", "Hero21", "cbs_list_button");
        go("tap 200 100", s.tag, "SID_");
        shot(std::string("status-servicedetail-") + s.name, s.uiState, std::string("The ") + s.name + " overdue");
        if (s.id == 1) {
            // The page stays open while the entry changes from overdue to in order, so this
            // picture also shows that an open page follows new data.
            sendAndWait(cbs({item(s.id, 0, 27, 3)}), s.tag, "SID_ENGINE_OILDESC");
            shot("status-servicedetail-engineoil-ok", s.uiState, "The engine oil in order");
        }
        // Two steps back, detail to list to Hero2, because the next round's first tap expects that
        // page.
        go("key 104", "Hero21", "cbs_list_button");
        go("key 104", "Hero2", "light_button");
    }
}

}  // namespace
