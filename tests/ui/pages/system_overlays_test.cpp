// The power-off question, the key-battery-low and the temperature warnings
// on keyapp's own pages in the test's process: which texts they show, where
// they lay them out for a language's font sizes and line counts, and what
// they do to the state handler and the info manager. The overlays open here
// through their entry points, as the key's own callers post them; their
// real causes are the program's tests.
#include "devctrl_nodes.h"
#include "info_manager.h"
#include "info_manager_slots.h"
#include "keyapp_inproc.h"
#include "lang_files.h"
#include "lockscreen_entry.h"
#include "overlay_requests.h"
#include "pages.h"
#include "poweroffScreen.h"
#include "standin_images.h"
#include "standin_texts.h"
#include "state.h"
#include "statehandler.h"
#include "ui_core_rig.h"
#include "ui_harness.h"
#include "ui_activity.h"
#include "ui_services.h"
#include "temp_board.h"
#include "vehicle_frames.h"

#include <lite/box.h>
#include <lite/label.h>
#include <lite/text_button.h>

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

using namespace keytest;

namespace {

constexpr const char* kSku = "/sys/class/power_supply/bq27500-0/sku_id";
// The key's own battery check closes a battery-low warning at its next round
// (every 3 s) once the battery is above 44 % or down to 38 %; the board's
// battery has 78 %. A battery at 44 % keeps the warning the tests open, and
// the check opens it itself only after four rounds without it.
constexpr const char* kLowBattery = "44";
constexpr const char* kBoardBattery = "78";
// In the same way the check closes a temperature warning the key shows for
// either level once the battery has cooled down to 52.9 °C; the board's
// battery has 25.1 °C. At 54.0 °C the check neither closes a warning nor
// counts towards opening one.
constexpr const char* kWarmBattery = "540";
constexpr const char* kBoardTemperature = "251";

// The overlays' widgets in the order their windows hold them.
enum PowerOffBox { PO_BACKGROUND, PO_TITLE, PO_MESSAGE, PO_OK, PO_CANCEL };
enum WarningBox { WARN_BACKGROUND, WARN_PICTURE, WARN_TITLE, WARN_MESSAGE, WARN_OK };

std::string sid(const char* tag)
{
    return standin::standInSid(tag);
}

int uiState()
{
    int state = -1;
    uicore::onUi([&state] { state = get_current_ui_state(); });
    return state;
}

bool waitState(int state)
{
    return ui::waitUntil([state] { return uiState() == state; }, 60000);
}

LiteBox* boxOf(activity_t* activity, int index)
{
    LiteBox* box = nullptr;
    uicore::onUi([&] {
        LiteBox* root = activity->window != nullptr ? activity->window->box : nullptr;
        box = root != nullptr && index < root->num_children ? root->children[index] : nullptr;
    });
    return box;
}

DFBRectangle rectOf(LiteBox* box)
{
    DFBRectangle rect{-1, -1, -1, -1};
    uicore::onUi([&] { rect = box->rect; });
    return rect;
}

bool visible(LiteBox* box)
{
    bool shown = false;
    uicore::onUi([&] { shown = lite_is_box_visible(box) != 0; });
    return shown;
}

std::string labelSid(LiteBox* box)
{
    std::string s;
    uicore::onUi([&] { s = lite_get_label_sid(reinterpret_cast<LiteLabel*>(box)); });
    return s;
}

void writeBoard(const char* devicePath, const std::string& text)
{
    std::ofstream(keyapp::boardPath(devicePath), std::ios::trunc) << text << "\n";
}

void sendCoding(unsigned language, unsigned rcpFitted)
{
    vehicle::Coding coding;
    coding.language = language;
    coding.rcpFitted = rcpFitted;
    ASSERT_TRUE(keyapp::sendSection(vehicle::coding(coding)));
}

// A board attribute set for a test and set back when it ends.
class HeldBoardValue {
public:
    HeldBoardValue(const char* devicePath, const char* held, const char* after) : path_(devicePath), after_(after)
    {
        writeBoard(path_, held);
    }
    ~HeldBoardValue() { writeBoard(path_, after_); }
    HeldBoardValue(const HeldBoardValue&) = delete;
    HeldBoardValue& operator=(const HeldBoardValue&) = delete;

private:
    const char* path_;
    const char* after_;
};

// The log from the overlay's start (its line onStart) after from, where its
// dump is: the lock screen's dump after an earlier close may be written
// after from. Empty when the overlay did not start.
std::string logSinceStart(size_t from, const char* onStart)
{
    const std::string log = keyapp::log();
    const size_t started = log.find(onStart, from);
    return started == std::string::npos ? std::string() : log.substr(started);
}

// The UI's log lines since the offset from, for a state that did not come.
std::string uiLines(size_t from)
{
    std::istringstream log(keyapp::log().substr(from));
    std::string out;
    for (std::string line; std::getline(log, line);) {
        if (line.find(" vek_ui: ") != std::string::npos && line.find("EC_CLOCK") == std::string::npos) {
            out += line + "\n";
        }
    }
    return out;
}

void open(int (*start)(int), int state)
{
    const size_t from = keyapp::log().size();
    ASSERT_TRUE(uicore::onUi([start] { start(0); }));
    ASSERT_TRUE(waitState(state)) << "state " << uiState() << "\n" << uiLines(from);
}

void close(int (*stop)(int))
{
    const size_t from = keyapp::log().size();
    ASSERT_TRUE(uicore::onUi([stop] { stop(0); }));
    ASSERT_TRUE(waitState(UI_STATE_LOCKSCREEN)) << "state " << uiState() << "\n" << uiLines(from);
}

// --- Power-off question -----------------------------------------------------------

TEST(PowerOffQuestionTexts, OnAParkingSkuTheMessageNamesParkingWhenTheCodingFitsIt)
{
    ASSERT_TRUE(keyapp::start());
    struct Case {
        unsigned rcpFitted;
        const char* message;
    };
    const Case cases[] = {{1, "LS_POWEROFF_MSG_RCP"}, {0, "LS_POWEROFF_MSG"}, {1, "LS_POWEROFF_MSG_RCP"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rcpFitted);
        ASSERT_NO_FATAL_FAILURE(sendCoding(2, c.rcpFitted));
        ASSERT_NO_FATAL_FAILURE(open(startPowerOffActivity, UI_STATE_POWEROFF));
        EXPECT_EQ(sid("LS_POWEROFF"), labelSid(boxOf(&poweroffAct, PO_TITLE)));
        EXPECT_EQ(sid(c.message), labelSid(boxOf(&poweroffAct, PO_MESSAGE)));
        ASSERT_NO_FATAL_FAILURE(close(stopPowerOffActivity));
    }
}

TEST(PowerOffQuestionTexts, OnAnotherSkuTheMessageNeverNamesParking)
{
    writeBoard(kSku, "ABC-5");
    ASSERT_TRUE(keyapp::start());
    ASSERT_NO_FATAL_FAILURE(sendCoding(2, 1));
    ASSERT_NO_FATAL_FAILURE(open(startPowerOffActivity, UI_STATE_POWEROFF));
    EXPECT_EQ(sid("LS_POWEROFF_MSG"), labelSid(boxOf(&poweroffAct, PO_MESSAGE)));
}

// A language entry: its tag, text and font size; placed at (0, 0).
struct Entry {
    const char* tag;
    std::string text;
    int fontSize;
};

// The board's file of a language with only these entries.
void writeLang(unsigned id, const std::vector<Entry>& entries)
{
    char path[256];
    lang_file_path(id, path, sizeof path);
    std::ofstream out(keyapp::boardPath(path), std::ios::trunc);
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<LANGUAGE>\n";
    for (const Entry& e : entries) {
        out << "  <TEXTE id=\"" << e.tag << "\" sid=\"" << sid(e.tag) << "\" fontstyle=\"NorvaneX\" fontsize=\""
            << e.fontSize << "\" xlocation=\"0\" ylocation=\"0\" alignment=\"center\">" << e.text << "</TEXTE>\n";
    }
    out << "</LANGUAGE>\n";
}

// Lines of a text, one word each.
std::string lines(int n)
{
    std::string text = "one";
    for (int i = 1; i < n; ++i) {
        text += "\nmore";
    }
    return text;
}

std::vector<Entry> powerOffLanguage(int titleSize, int messageSize, int messageLines)
{
    return {{"LS_POWEROFF", "Off?", titleSize},
            {"LS_POWEROFF_MSG", lines(messageLines), messageSize},
            {"LS_POWEROFF_MSG_RCP", lines(messageLines), messageSize},
            {"LS_POWEROFF_OK", "OK", 20},
            {"LS_POWEROFF_CANCEL", "Cancel", 20}};
}

TEST(PowerOffQuestionTexts, ALanguageChangeWhileTheQuestionShowsCentresTheTextsAboveOkWhileTheyFit)
{
    ASSERT_TRUE(keyapp::start());
    ASSERT_NO_FATAL_FAILURE(open(startPowerOffActivity, UI_STATE_POWEROFF));
    struct Case {
        unsigned language;
        int titleSize, messageSize, messageLines;
        int titleY, messageY;
        // The centring's debug line, or "" when the texts start at the top.
        const char* centred;
    };
    const Case cases[] = {
        {3, 24, 20, 3, 57, 81, "hPrimary:24, hSecondary:60, Y postion:81"},
        {4, 16, 20, 9, 1, 17, "hPrimary:16, hSecondary:180, Y postion:17"},
        {5, 18, 20, 9, 0, 18, "hPrimary:18, hSecondary:180, Y postion:18"},
        {6, 19, 20, 9, 0, 19, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        writeLang(c.language, powerOffLanguage(c.titleSize, c.messageSize, c.messageLines));
        const size_t from = keyapp::log().size();
        // Each case's language differs from the one before, so the coding
        // changes.
        ASSERT_NO_FATAL_FAILURE(sendCoding(c.language, 0));
        EXPECT_EQ(c.titleY, rectOf(boxOf(&poweroffAct, PO_TITLE)).y);
        EXPECT_EQ(c.messageY, rectOf(boxOf(&poweroffAct, PO_MESSAGE)).y);
        EXPECT_EQ(20, rectOf(boxOf(&poweroffAct, PO_MESSAGE)).x);
        const std::string since = keyapp::log().substr(from);
        if (*c.centred != '\0') {
            EXPECT_NE(std::string::npos, since.find(c.centred)) << since;
        } else {
            EXPECT_EQ(std::string::npos, since.find("hPrimary:19,")) << since;
        }
    }
}

TEST(PowerOffQuestion, TheBackKeyIsIgnoredExactlyWhileTheQuestionShows)
{
    ASSERT_TRUE(keyapp::start());
    ASSERT_NO_FATAL_FAILURE(open(startPowerOffActivity, UI_STATE_POWEROFF));
    bool ignored = false;
    ASSERT_TRUE(uicore::onUi([&] { ignored = hasUiFlag(getUiControlObj(), UI_FLAG_BACK_KEY_IGNORED); }));
    EXPECT_TRUE(ignored);
    for (int box : {PO_TITLE, PO_MESSAGE, PO_OK, PO_CANCEL}) {
        EXPECT_TRUE(visible(boxOf(&poweroffAct, box))) << box;
    }
    // Cancel closes it and gives the back key back.
    ASSERT_NO_FATAL_FAILURE(close(stopPowerOffActivity));
    ASSERT_TRUE(uicore::onUi([&] { ignored = hasUiFlag(getUiControlObj(), UI_FLAG_BACK_KEY_IGNORED); }));
    EXPECT_FALSE(ignored);
    for (int box : {PO_TITLE, PO_MESSAGE, PO_OK, PO_CANCEL}) {
        EXPECT_FALSE(visible(boxOf(&poweroffAct, box))) << box;
    }
}

int backgroundOpacity()
{
    uint8_t opacity = 0;
    uicore::onUi([&opacity] {
        LiteWindow* w = getBackgroundWindow();
        w->window->GetOpacity(w->window, &opacity);
    });
    return opacity;
}

TEST(PowerOffQuestion, OverAMainPageTheBackgroundGoesAndCancelBringsItBack)
{
    ASSERT_TRUE(keyapp::start());
    ASSERT_TRUE(uicore::onUi([] { stopLockScreenActivity(getUiControlObj()); }));
    ASSERT_TRUE(waitState(UI_STATE_SECURITY));
    ASSERT_EQ(255, backgroundOpacity());
    ASSERT_NO_FATAL_FAILURE(open(startPowerOffActivity, UI_STATE_POWEROFF));
    EXPECT_EQ(0, backgroundOpacity());
    ASSERT_TRUE(uicore::onUi([] { power_menu_cancel(nullptr, nullptr); }));
    ASSERT_TRUE(waitState(UI_STATE_SECURITY));
    EXPECT_EQ(255, backgroundOpacity());
}

TEST(PowerOffQuestion, AGoodbyeRequestShowsNoQuestionAndLeavesTheBackKeyAlone)
{
    ASSERT_TRUE(keyapp::start());
    ASSERT_TRUE(uicore::onUi([] { show_goodbye_screen(0); }));
    ASSERT_TRUE(waitState(UI_STATE_POWEROFF));
    const uint32_t goodbye = standin::colourOf("start_screen_normal.png") & 0xFFFFFF;
    EXPECT_TRUE(ui::waitUntil([goodbye] { return (ui::pixel(120, 150) & 0xFFFFFF) == goodbye; }));
    bool ignored = true;
    ASSERT_TRUE(uicore::onUi([&] { ignored = hasUiFlag(getUiControlObj(), UI_FLAG_BACK_KEY_IGNORED); }));
    EXPECT_FALSE(ignored);
    for (int box : {PO_TITLE, PO_MESSAGE, PO_OK, PO_CANCEL}) {
        EXPECT_FALSE(visible(boxOf(&poweroffAct, box))) << box;
    }
    // The flag is taken: the next question shows again.
    ASSERT_NO_FATAL_FAILURE(close(stopPowerOffActivity));
    ASSERT_NO_FATAL_FAILURE(open(startPowerOffActivity, UI_STATE_POWEROFF));
    EXPECT_TRUE(visible(boxOf(&poweroffAct, PO_OK)));
}

TEST(PowerOffQuestion, OkHidesTheQuestionAndTheKeyPowersOff)
{
    TempBoard board;
    const int status = keyapp::inChild([] {
        ASSERT_TRUE(keyapp::start());
        ASSERT_NO_FATAL_FAILURE(open(startPowerOffActivity, UI_STATE_POWEROFF));
        std::string seen;
        ASSERT_TRUE(uicore::onUi([&seen] {
            power_menu_ok(nullptr, nullptr);
            for (int box : {PO_TITLE, PO_MESSAGE, PO_OK, PO_CANCEL}) {
                seen += lite_is_box_visible(poweroffAct.window->box->children[box]) != 0 ? "1" : "0";
            }
            seen += " " + std::to_string(isPowerOffRequired());
        }));
        std::ofstream(keyapp::boardPath("/tmp/seen"), std::ios::trunc) << seen;
        std::this_thread::sleep_for(std::chrono::seconds(60));
        ADD_FAILURE() << "the key did not power off";
    });
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(0, WEXITSTATUS(status));
    EXPECT_EQ("0000 1", board.read("/tmp/seen"));
    const std::string log = board.read("/tmp/keyapp.log");
    EXPECT_NE(std::string::npos, log.find("power_menu_ok")) << log;
    EXPECT_NE(std::string::npos, board.read("/var/log/board-actions").find("reboot 0x4321FEDC"));
    EXPECT_FALSE(board.read("/factory/infoMgr.dat").empty());
}

// --- Key battery low ----------------------------------------------------------------

TEST(BatteryLowWarning, TheMessageRoomHoldsThreeLinesAndTheTextsKeepTheirLanguagesRows)
{
    ASSERT_TRUE(keyapp::start());
    struct Case {
        unsigned rcpFitted;
        const char* message;
    };
    const Case cases[] = {{1, "LS_BATTERYLOW_MSG_RCP"}, {0, "LS_BATTERYLOW_MSG"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        ASSERT_NO_FATAL_FAILURE(sendCoding(2, c.rcpFitted));
        const size_t from = keyapp::log().size();
        const HeldBoardValue low(devctrl::kBattCapacity, kLowBattery, kBoardBattery);
        ASSERT_NO_FATAL_FAILURE(open(startBatteryLowActivity, UI_STATE_BATTERYLOW));
        ASSERT_NE(std::string::npos, keyapp::waitLog("batterylowScreen: " + sid(c.message), from));
        const std::string dump = logSinceStart(from, "batterylow onStart");
        ASSERT_FALSE(dump.empty()) << keyapp::log().substr(from);
        EXPECT_NE(std::string::npos, dump.find("batterylowScreen: overlay_battery.png\n")) << dump;
        EXPECT_NE(std::string::npos, dump.find("batterylowScreen: " + sid("LS_BATTERYLOW") + "\n")) << dump;
        EXPECT_EQ(std::string::npos, dump.find("statusbar: ")) << dump;
        EXPECT_EQ(1, getInfoManager()->get_batterylow_show_state());

        // The stand-in language: title at y 110, message at 145 in 20 px,
        // both at x 0 and 200 wide.
        const DFBRectangle message = rectOf(boxOf(&batterylowAct, WARN_MESSAGE));
        EXPECT_EQ(20, message.x);
        EXPECT_EQ(145, message.y);
        EXPECT_EQ(64, message.h);
        EXPECT_EQ(200, message.w);
        const DFBRectangle title = rectOf(boxOf(&batterylowAct, WARN_TITLE));
        EXPECT_EQ(20, title.x);
        EXPECT_EQ(110, title.y);

        ASSERT_NO_FATAL_FAILURE(close(stopBatteryLowActivity));
        EXPECT_EQ(0, getInfoManager()->get_batterylow_show_state());
    }
}

TEST(BatteryLowWarning, ASuspendWhileItShowsBringsItBackOverTheLockScreen)
{
    ASSERT_TRUE(keyapp::start());
    const HeldBoardValue low(devctrl::kBattCapacity, kLowBattery, kBoardBattery);
    ASSERT_NO_FATAL_FAILURE(open(startBatteryLowActivity, UI_STATE_BATTERYLOW));
    const size_t from = keyapp::log().size();
    // As the lifecycle's thread does before the display goes off.
    prepare_lockscreen_before_suspend();
    const size_t stopped = keyapp::waitLog("batterylow onStop", from);
    ASSERT_NE(std::string::npos, stopped);
    // The reopening waits for a transition still under way, so it may come
    // a retry later.
    ASSERT_NE(std::string::npos, keyapp::waitLog("batterylow onStart", stopped));
    ASSERT_TRUE(waitState(UI_STATE_BATTERYLOW));
    int back = -1;
    ASSERT_TRUE(uicore::onUi([&back] { back = getUiStateRow(UI_STATE_BATTERYLOW)->back; }));
    EXPECT_EQ(UI_STATE_LOCKSCREEN, back);
    EXPECT_EQ(1, getInfoManager()->get_batterylow_show_state());
}

// --- Temperature warning ----------------------------------------------------------

std::vector<Entry> temperatureLanguage(int titleSize, int titleLines, int messageSize, int messageLines)
{
    return {{"LS_TEMPWARM", lines(titleLines), titleSize},
            {"LS_TEMPWARM_MSG", lines(messageLines), messageSize},
            {"LS_TEMPERATURE_OK", "OK", 20}};
}

TEST(TemperatureWarningTexts, PictureAndTextsAreCentredAboveOkWhileTheyFitElseTheTextsGoBelowThePicture)
{
    ASSERT_TRUE(keyapp::start());
    ASSERT_NO_FATAL_FAILURE(open(startTemperatureActivity, UI_STATE_TEMPERATURE));
    struct Case {
        unsigned language;
        int titleSize, titleLines, messageSize, messageLines;
        int pictureY, titleY, messageY;
    };
    const Case cases[] = {
        // 120 + 50 + 60 = 230: a gap of 20.
        {3, 25, 2, 20, 3, 10, 130, 180},
        // 120 + 80 + 60 = 260: the picture stays where the last lay-out
        // put it.
        {4, 40, 2, 20, 3, 10, 120, 200},
        // 120 + 50 + 80 = 250: it still fits, without a gap.
        {5, 25, 2, 20, 4, 0, 120, 170},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        writeLang(c.language, temperatureLanguage(c.titleSize, c.titleLines, c.messageSize, c.messageLines));
        ASSERT_NO_FATAL_FAILURE(sendCoding(c.language, 0));
        EXPECT_EQ(c.pictureY, rectOf(boxOf(&temperatureAct, WARN_PICTURE)).y);
        EXPECT_EQ(c.titleY, rectOf(boxOf(&temperatureAct, WARN_TITLE)).y);
        EXPECT_EQ(c.messageY, rectOf(boxOf(&temperatureAct, WARN_MESSAGE)).y);
        EXPECT_EQ(20, rectOf(boxOf(&temperatureAct, WARN_MESSAGE)).x);
    }
}

TEST(TemperatureWarning, TheHigherLevelHidesOkAndCutsTheInactivityTimeOutTheLowerShowsOk)
{
    ASSERT_TRUE(keyapp::start());
    const HeldBoardValue warm(devctrl::kBattTemp, kWarmBattery, kBoardTemperature);
    InfoManager* im = getInfoManager();
    // Neither level: OK as built, its caption without an identifier.
    ASSERT_NO_FATAL_FAILURE(open(startTemperatureActivity, UI_STATE_TEMPERATURE));
    LiteBox* ok = boxOf(&temperatureAct, WARN_OK);
    ASSERT_NE(nullptr, ok);
    std::string okSid;
    const auto readOkSid = [&] {
        uicore::onUi([&] { okSid = lite_get_text_button_sid(reinterpret_cast<LiteTextButton*>(ok)); });
        return okSid;
    };
    EXPECT_TRUE(visible(ok));
    EXPECT_EQ("", readOkSid());
    ASSERT_NO_FATAL_FAILURE(close(stopTemperatureActivity));

    im->set_temperature_sixty_show_state(1);
    size_t from = keyapp::log().size();
    ASSERT_NO_FATAL_FAILURE(open(startTemperatureActivity, UI_STATE_TEMPERATURE));
    EXPECT_FALSE(visible(ok));
    EXPECT_EQ(6000, get_statehandler()->timer.timeout.load());
    ASSERT_NE(std::string::npos, keyapp::waitLog("temperatureScreen: thermo_protection_03.png", from));
    ASSERT_NO_FATAL_FAILURE(close(stopTemperatureActivity));

    im->set_temperature_sixty_show_state(0);
    im->set_temperature_fifty_show_state(1);
    from = keyapp::log().size();
    ASSERT_NO_FATAL_FAILURE(open(startTemperatureActivity, UI_STATE_TEMPERATURE));
    EXPECT_TRUE(visible(ok));
    EXPECT_EQ(sid("LS_TEMPERATURE_OK"), readOkSid());
    // The dump: picture, OK's picture and caption, title, message.
    ASSERT_NE(std::string::npos, keyapp::waitLog("temperatureScreen: " + sid("LS_TEMPWARM_MSG"), from));
    const std::string dump = logSinceStart(from, "temperature onStart");
    ASSERT_FALSE(dump.empty()) << keyapp::log().substr(from);
    const std::vector<std::string> expected = {"thermo_protection_03.png", "button_standard.png",
                                               sid("LS_TEMPERATURE_OK"), sid("LS_TEMPWARM"), sid("LS_TEMPWARM_MSG")};
    size_t at = 0;
    for (const std::string& line : expected) {
        at = dump.find("temperatureScreen: " + line + "\n", at);
        EXPECT_NE(std::string::npos, at) << line << "\n" << dump;
    }
    EXPECT_EQ(std::string::npos, dump.find("statusbar: ")) << dump;
}

}  // namespace
