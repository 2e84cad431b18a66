// The parking pages' pictures for the screen gallery, from the keyapp
// program beside mcusim: the main page, the connecting splash, the pop-ups
// of each kind the vehicle names, the out-of-range message and the
// movement screen by the vehicle's signals.
#include "gallery.h"
#include "keyapp_process.h"
#include "lang_files.h"
#include "mcu_control.h"
#include "parking_fixture.h"
#include "standin_texts.h"

#include <gtest/gtest.h>

#include <string>

using namespace keytest;

namespace {

constexpr int kMainState = 4;
constexpr int kDetailState = 14;
// The text that scrolls: the secondary text of pop-up 3.
constexpr const char* kLongTag = "LS_RCP_TEXT_0000_0011_S";

// toParkingMain() and openDetail() come from the fixture and bring the key to the page; popup()
// needs the detail page open already. The log drives the tests: each step notes a log position,
// causes something and waits for its line after that position.
class ParkingGallery : public ParkingFixture {
protected:
    void shoot(const std::string& name, int uiState, const std::string& caption)
    {
        const std::string file = board.path("/tmp/" + name + ".png");
        Picture picture;
        // The tests call shoot() without ASSERT_NO_FATAL_FAILURE, so a failed screenshot ends this
        // picture and fails the test, yet the following pictures are still tried.
        ASSERT_TRUE(key->screenshot(file, picture));
        EXPECT_TRUE(gallery::add({name, uiState, caption}, file));
    }

    // Shows the pop-up of a text id in the state of ST_CONN 8.
    void popup(unsigned textId)
    {
        // Noted before the section goes out, since every pop-up logs the same words and the line
        // of the one before would otherwise match at once.
        const size_t from = key->log().size();
        ASSERT_TRUE(sendSection(parkingStatus(8, textId)));
        ASSERT_NE(std::string::npos, key->waitLog("Hero51_popup: ", from));
    }

    // Every language file with a secondary text of pop-up 3 that takes many
    // lines.
    void writeLongText()
    {
        std::string file = standin::standInLanguageFile();
        const std::string tag = std::string("id=\"") + kLongTag + "\"";
        const size_t at = file.find(tag);
        ASSERT_NE(std::string::npos, at);
        // Only the text between the tags is exchanged. In id="LS_RCP_TEXT_0000_0011_S">old</TEXTE>
        // open stands on the o and close on the < of the end tag, so just "old" is replaced.
        const size_t open = file.find('>', at) + 1;
        const size_t close = file.find("</TEXTE>", open);
        std::string text;
        for (int i = 1; i <= 12; ++i) {
            text += "Step " + std::to_string(i) + ": check the side of the vehicle before it moves. ";
        }
        file.replace(open, close - open, text);
        // The table ends at the row with id 0. Every language before it gets the same file, so the
        // long text shows whichever language the key uses.
        for (const multi_language_enum_name_t& row : multi_language_enum_names) {
            if (row.id == 0) {
                break;
            }
            char path[kLangPathSize];
            lang_file_path(row.id, path, sizeof path);
            board.write(path, file);
        }
    }
};

}  // namespace

TEST_F(ParkingGallery, TheMainPageTheSplashAndThePopups)
{
    // The language files are written before the key is brought to the parking page, so that pop-up
    // 3 finds the long text when its turn comes at the end of the test.
    ASSERT_NO_FATAL_FAILURE(writeLongText());
    ASSERT_NO_FATAL_FAILURE(toParkingMain());
    shoot("parking-main-fitted", kMainState, "The parking main page: its title and the button that opens parking");
    ASSERT_EQ(0, key->input("down 120 167"));
    shoot("parking-main-pressed", kMainState, "The parking button held down");
    // The finger leaves the button before it lifts, so that the release does not count as a tap on
    // it. Parking is opened by openDetail() below, which also gives the log position to wait from.
    ASSERT_EQ(0, key->input("move 120 300"));
    ASSERT_EQ(0, key->input("up"));

    const size_t opened = openDetail();
    ASSERT_NE(std::string::npos, waitState(1, opened));
    shoot("parking-detail-splash", kDetailState,
          "Connecting: the splash with the vehicle (type 77) and the turning line; touch is blocked");
    // Both waits below start here. The first catches the new state while the splash is still up,
    // and the second has to look back this far because the pop-up's line may come while the
    // picture is being taken.
    const size_t sent = key->log().size();
    ASSERT_TRUE(sendSection(parkingStatus(8, 2)));
    ASSERT_NE(std::string::npos, key->waitLog("New State received", sent));
    shoot("parking-detail-connected", kDetailState, "Connected: the picture stays about a second before the pop-up");
    ASSERT_NE(std::string::npos, key->waitLog("Hero51_popup: ", sent));
    shoot("parking-detail-popup-ok", kDetailState, "Pop-up 2: a white triangle, two texts and OK");

    struct Popup {
        unsigned textId;
        const char* name;
        const char* caption;
    };
    // One text id for each kind of pop-up. The loop taps nothing between them: the next status
    // replaces the pop-up that is showing.
    const Popup popups[] = {
        {46, "parking-detail-popup-image", "Pop-up 46: a picture with one text above it"},
        {47, "parking-detail-popup-image-vehicle", "Pop-up 47: a picture with the vehicle beside it and two texts"},
        {15, "parking-detail-popup-waiting", "Pop-up 15: the waiting animation over two texts"},
        {19, "parking-detail-popup-cancel", "Pop-up 19: two texts and CANCEL"},
        {63, "parking-detail-popup-activate", "Pop-up 63: two texts and ACTIVATE"},
    };
    for (const Popup& p : popups) {
        SCOPED_TRACE(p.name);
        ASSERT_NO_FATAL_FAILURE(popup(p.textId));
        shoot(p.name, kDetailState, p.caption);
    }
    ASSERT_NO_FATAL_FAILURE(popup(3));
    // Noted after the pop-up has come and before the drag, so that the event waited for belongs to
    // this drag. The finger moves up 80 px, from y 200 to 120, which brings up the later lines of
    // the text.
    const size_t dragged = key->log().size();
    ASSERT_EQ(0, key->input("drag 120 200 120 120"));
    ASSERT_NE(std::string::npos, key->waitLog("event:2", dragged));
    shoot("parking-detail-popup-scrolled", kDetailState,
          "Pop-up 3 with a long text: the texts scroll in the list above OK, its scroll bar at the right");
}

TEST_F(ParkingGallery, OutOfRange)
{
    ASSERT_NO_FATAL_FAILURE(toParkingMain(false));
    const size_t opened = openDetail();
    // Out of range the detail page is not waited for by its state, as in the other tests, but by
    // the message's own picture. The message goes by itself after 6 s, so the shot follows at
    // once.
    ASSERT_NE(std::string::npos, key->waitLog("Hero51_popup: overlay_out_of_range.png", opened));
    shoot("parking-detail-out-of-range", kDetailState,
          "The key out of range: the message alone, for 6 s or until a tap");
}

namespace {

// The movement screen's status: slot, front and rear symbols, text.
vehicle::Frame movement(unsigned slot, unsigned front, unsigned rear, unsigned textId = 0)
{
    vehicle::RcpStatus s;
    s.slot = slot;
    s.frontSymbol = front;
    s.rearSymbol = rear;
    // ST_CONN 6 is the state the movement test waits for, where popup() sends 8. A textId of 0
    // leaves the screen free; the last signal below sends 2 and gets a pop-up over it.
    s.stConn = 6;
    s.textId = textId;
    return vehicle::rcpStatus(s);
}

}  // namespace

TEST_F(ParkingGallery, TheMovementScreen)
{
    ASSERT_NO_FATAL_FAILURE(toParkingMain());
    const size_t opened = openDetail();
    ASSERT_NE(std::string::npos, waitState(1, opened));
    ASSERT_TRUE(sendSection(movement(2, 4, 4)));
    // The inner wait finds the change to state 6 and its position is where the outer one starts,
    // so the buttons' line has to come after the change.
    ASSERT_NE(std::string::npos, key->waitLog("Hero51_state5: backwardButton:", waitState(6, opened)));
    shoot("parking-detail-movement-rest", kDetailState,
          "The movement screen at rest: both arrows, the car (type 77) and the parking slot");
    struct Hold {
        int y;
        const char* name;
        const char* caption;
    };
    // The arrows lie at the top and bottom of the screen. The loop tells them apart by y: 50 is
    // below 160 and waits for the forward line, 290 is not and waits for the backward one.
    const Hold holds[] = {
        {50, "parking-detail-movement-forward", "The forward arrow held: the car ahead, the drive arrow lit"},
        {290, "parking-detail-movement-backward", "The backward arrow held: the car back, the drive arrow lit"},
    };
    for (const Hold& h : holds) {
        const size_t at = key->log().size();
        ASSERT_EQ(0, key->input("down 120 " + std::to_string(h.y)));
        ASSERT_NE(std::string::npos, key->waitLog(h.y < 160 ? "Move car forward" : "Moving car backward", at));
        shoot(h.name, kDetailState, h.caption);
        ASSERT_EQ(0, key->input("up"));
        // The next hold starts only once the stop has been sent, so that the two movements do not
        // run into each other.
        ASSERT_NE(std::string::npos, key->waitLog("Send stop", at));
    }
    struct Signal {
        vehicle::Frame status;
        const char* name;
        const char* caption;
    };
    // Each row differs from the resting screen, movement(2, 4, 4), in the slot, the symbols or the
    // text. The row with a text has to stay last: nothing taps its pop-up away, and it would lie
    // over the pictures after it.
    const Signal signals[] = {
        {movement(3, 4, 4), "parking-detail-movement-slot-too-small", "The slot too small for the vehicle"},
        {movement(2, 5, 5), "parking-detail-movement-barriers", "Barriers at both ends: no arrow"},
        {movement(2, 6, 6), "parking-detail-movement-triangles-yellow", "Yellow triangles at both ends"},
        {movement(2, 7, 7), "parking-detail-movement-triangles-white", "White triangles at both ends"},
        {movement(2, 4, 4, 2), "parking-detail-movement-popup",
         "A pop-up over the screen: the arrows wait for its OK"},
    };
    for (const Signal& s : signals) {
        SCOPED_TRACE(s.name);
        const size_t at = key->log().size();
        ASSERT_TRUE(sendSection(s.status));
        // The first line shows that the status has arrived, the second, searched from there, that
        // the buttons were set after it. Waiting for the buttons alone could match a line from
        // before the status was handled.
        ASSERT_NE(std::string::npos, key->waitLog("Hero51_state5: backwardButton:", key->waitLog("rcpPksptFs:", at)));
        shoot(s.name, kDetailState, s.caption);
    }
}
