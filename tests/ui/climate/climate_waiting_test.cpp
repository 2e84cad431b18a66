// The climate waiting page's result views in keyapp brought up in this
// process: each call as the climate pages make it on the UI thread, over
// the vehicle's climate and power state.
#include "climate_feedback.h"
#include "climate_screens.h"
#include "keyapp_inproc.h"
#include "overlay_requests.h"
#include "page_dump.h"
#include "pages.h"
#include "state.h"
#include "ui_core_rig.h"
#include "ui_harness.h"

#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>

#include <string>
#include <vector>

using namespace keytest;

namespace {

constexpr const char* kTag = "limateFeedbackScreen";
constexpr int kClimateDetail = 6;

struct View {
    const char* what;
    int type;
    uint8_t success;
    unsigned cooling, heating, ventilation;
    unsigned stPwf;
    unsigned status;
    // The dump: icon, primary, secondary (error views only), Done shown.
    const char* icon;
    const char* primary;
    const char* secondary;
    bool done;
};

constexpr const char* kCheck = "overlay_check_ok.png";
constexpr const char* kWarning = "overlay_triangle_white.png";

const View kViews[] = {
    {"start with heating on", 6, 1, 0, 2, 0, 0, 0, kCheck, "SID_AC_LABEL_TIMER_START_SUCCESS", nullptr, false},
    {"start, nothing on in st_pwf 3", 6, 1, 0, 0, 0, 3, 0, kWarning, "SID_AC_LABEL_TIMER_ERROR", nullptr, false},
    {"start, nothing on in st_pwf 7", 6, 1, 0, 0, 0, 7, 0, kWarning, "SID_AC_LABEL_ERROR_HEADLINE_ERROR",
     "SID_AC_LABEL_ERROR_ST_PWF", true},
    {"stop, all off", 8, 1, 0, 0, 0, 9, 0, kCheck, "SID_AC_LABEL_TIMER_STOP_SUCCESS", nullptr, false},
    {"stop, ventilation on in st_pwf 9", 8, 1, 0, 0, 2, 9, 0, kWarning, "SID_AC_LABEL_ERROR_HEADLINE_ERROR",
     "SID_AC_LABEL_ERROR_ST_PWF", true},
    {"climatise, cooling on", 18, 1, 2, 0, 0, 0, 0, kCheck, "SID_AC_LABEL_CLIMATIZE_START_SUCCESS", nullptr, false},
    {"climatise stop, ventilation on in st_pwf 4", 20, 1, 0, 0, 2, 4, 0, kWarning, "SID_AC_LABEL_TIMER_ERROR", nullptr,
     false},
    {"timer error", 25, 1, 0, 0, 0, 0, 0, kWarning, "SID_AC_LABEL_TIMER_ERROR", nullptr, false},
    {"activated", 10, 1, 0, 0, 0, 0, 0, kCheck, "SID_AC_LABEL_TIMER_ACTIVATE_SUCCESS", nullptr, false},
    {"error 1", 25, 0, 0, 0, 0, 0, 1, kWarning, "SID_AC_LABEL_ERROR_HEADLINE_HINT", "SID_AC_LABEL_ERROR_01", true},
    {"error 2", 25, 0, 0, 0, 0, 0, 2, kWarning, "SID_AC_LABEL_ERROR_HEADLINE_HINT", "SID_AC_LABEL_ERROR_02", true},
    {"error 3", 25, 0, 0, 0, 0, 0, 3, kWarning, "SID_AC_LABEL_ERROR_HEADLINE_HINT", "SID_AC_LABEL_ERROR_03", true},
    {"error 4", 25, 0, 0, 0, 0, 0, 4, kWarning, "SID_AC_LABEL_ERROR_HEADLINE_ERROR", "SID_AC_LABEL_ERROR_04", true},
    {"error 5", 25, 0, 0, 0, 0, 0, 5, kWarning, "SID_AC_LABEL_ERROR_HEADLINE_ERROR", "SID_AC_LABEL_ERROR_05", true},
    {"error 7", 25, 0, 0, 0, 0, 0, 7, kWarning, "SID_AC_LABEL_ERROR_HEADLINE_HINT", "SID_AC_LABEL_ERROR_UNKNOWN", true},
};

size_t logSize()
{
    return keyapp::log().size();
}

TEST(ClimateWaitingPage, ResultViewsByClimateAndPowerState)
{
    ASSERT_TRUE(keyapp::start());
    ASSERT_TRUE(uicore::onUi([] { changeToNextState(getUiControlObj(), kClimateDetail); }));

    // Outside feedback mode an update changes nothing.
    size_t from = logSize();
    ASSERT_TRUE(uicore::onUi([] { updateWaitingPage(6, 1); }));
    EXPECT_TRUE(page::dumpLines(keyapp::board(), from, kTag).empty());

    for (const View& v : kViews) {
        vehicle::Clima clima;
        clima.cooling = v.cooling;
        clima.heating = v.heating;
        clima.ventilation = v.ventilation;
        clima.status = v.status;
        keyapp::sendSection(vehicle::clima(clima));
        vehicle::Cl cl;
        cl.b2 = v.stPwf;
        keyapp::sendSection(vehicle::cl(cl));
        from = logSize();
        bool open = false;
        ASSERT_TRUE(uicore::onUi([&] {
            startWaitingPage(5);
            if (checkInFeedbackMode() == 0) {
                startClimateFeedbackActivety(0);
            }
            open = checkInFeedbackMode() != 0;
            updateWaitingPage(v.type, v.success);
        }));
        ASSERT_TRUE(open) << v.what;
        // The log is written behind the UI: the result's last line closes it.
        ASSERT_NE(std::string::npos, page::waitLine(keyapp::board(), kTag, "SID_AC_LABEL_DONE_BUTTON",
                                                    page::waitLine(keyapp::board(), kTag, v.primary, from)))
            << v.what;
        const std::vector<std::string> dump = page::dumpLines(keyapp::board(), from, kTag);
        std::string lines;
        for (const std::string& d : dump) {
            lines += d + "|";
        }
        ASSERT_EQ(10u, dump.size()) << v.what << ": the wait view's dump and the result's: " << lines;
        EXPECT_EQ(v.icon, dump[5]) << v.what;
        EXPECT_EQ(v.primary, dump[6]) << v.what;
        if (v.secondary != nullptr) {
            EXPECT_EQ(v.secondary, dump[7]) << v.what;
        }
        uint8_t done = 0;
        ASSERT_TRUE(uicore::onUi([&] { done = hasOKButton(); }));
        EXPECT_EQ(v.done ? 1 : 0, done) << v.what;
    }
    ASSERT_TRUE(uicore::onUi([] { stopWaitingPage(); }));
    uint8_t mode = 1;
    ASSERT_TRUE(uicore::onUi([&] { mode = checkInFeedbackMode(); }));
    EXPECT_EQ(0, mode);
}

// Gives a text of the board's language files another wording, before the
// key reads them.
void reword(const std::string& from, const std::string& to)
{
    climatetest::rewordText(getenv("KEY_ROOT"), from, to);
}

// The wait view opened as the detail page opens it; the offset after its
// dump.
size_t openWaitView()
{
    const size_t from = logSize();
    EXPECT_TRUE(uicore::onUi([] { changeToNextState(getUiControlObj(), kClimateDetail); }));
    EXPECT_TRUE(uicore::onUi([] {
        startWaitingPage(5);
        startClimateFeedbackActivety(0);
    }));
    return page::waitLine(keyapp::board(), kTag, "SID_AC_LABEL_PROCESSING_WAIT", from);
}

// The spinner's row: the first screen row from the top whose middle differs
// from the background at the screen's bottom right corner.
int spinnerTop()
{
    const uint32_t background = ui::pixel(236, 316);
    for (int y = 0; y < 320; ++y) {
        if (!ui::near(ui::pixel(120, y), background, 8)) {
            return y;
        }
    }
    return -1;
}

// The texts fit: spinner, wait text and "please wait" centred in the screen.
TEST(ClimateWaitingLayout, FittingTextsAreCentredUnderTheSpinner)
{
    ASSERT_TRUE(keyapp::start());
    const size_t from = logSize();
    ASSERT_NE(std::string::npos, openWaitView());
    const std::string log = keyapp::log().substr(from);
    const size_t at = log.find("hPrimary:");
    ASSERT_NE(std::string::npos, at) << log;
    int h1 = 0, h2 = 0, y = 0, icon = 0;
    ASSERT_EQ(4, sscanf(log.c_str() + at, "hPrimary:%d, hSecondary:%d, Y postion:%d iconHeight: %d", &h1, &h2, &y,
                        &icon));
    EXPECT_EQ(70, icon);
    EXPECT_GT(h1, 0);
    EXPECT_GT(h2, 0);
    EXPECT_EQ((320 - h1 - h2 - 70) / 2, y);
    EXPECT_TRUE(ui::waitUntil([&] { return spinnerTop() == y; })) << "spinner at " << spinnerTop();
}

// A wait text taller than the screen: the spinner at the top, the texts
// from y 70 on.
TEST(ClimateWaitingLayout, TooTallTextsStartAtTheTop)
{
    std::string longText;
    for (int i = 0; i < 16; ++i) {
        longText += "Starting climatisation now ";
    }
    ASSERT_NO_FATAL_FAILURE(reword("Starting climatisation", longText));
    ASSERT_TRUE(keyapp::start());
    const size_t from = logSize();
    ASSERT_NE(std::string::npos, openWaitView());
    EXPECT_EQ(std::string::npos, keyapp::log().find("hPrimary:", from)) << "laid out as fitting";
    EXPECT_TRUE(ui::waitUntil([&] { return spinnerTop() == 0; })) << "spinner at " << spinnerTop();
}

}  // namespace
