// The climate waiting page: the spinner after a climate request, then its success, warning or error text.
#include "climate_feedback.h"

#include "activity_prepare.h"
#include "box_geometry.h"
#include "climate_images.h"
#include "climate_slots.h"
#include "climate_timer_ops.h"
#include "climate_widgets.h"
#include "font_by_tag.h"
#include "lang_label.h"
#include "lang_lookup.h"
#include "lang_widgets.h"
#include "overlay_requests.h"
#include "page_base.h"
#include "page_dump.h"
#include "page_thread.h"
#include "pages.h"
#include "palette.h"
#include "picture_path.h"
#include "state.h"
#include "ui_log.h"
#include "vehicle_predicates.h"
#include "widget_ops.h"

#include <lite/box.h>
#include <lite/event_loop.h>
#include <lite/image.h>
#include <lite/label.h>
#include <lite/text_button.h>

#include <pthread.h>
#include <stdio.h>

// Runs the overlay that follows a climate request from spinner to result. startWaitingPage lays
// out the wait text, arms a watchdog and starts the spinner thread; updateWaitingPage replaces
// that with a success, warning or error text; stopWaitingPage or the Done button closes it. If no
// result arrives in time, the watchdog's event shows the timer error instead. The thread changes
// nothing but the visibility of the spinner frames, so it has to be stopped before they are hidden
// and emptied.
activity_t climatefeedbackAct;

namespace {

using namespace climate_images;

constexpr auto kCheckImage = picturePath("overlay_check_ok.png");
constexpr auto kWarningImage = picturePath("overlay_triangle_white.png");
constexpr const char* kSpinnerImage = "overlay_donut_%02d.png";
constexpr const char* kProcessingTag = "LS_AC_LABEL_PROCESSING_WAIT";
constexpr const char* kTimerErrorTag = "LS_AC_LABEL_TIMER_ERROR";
constexpr const char* kDoneTag = "LS_AC_LABEL_DONE_BUTTON";
// The Done caption borrows its position from this tag, not from kDoneTag, which supplies its text
// and font.
constexpr const char* kDonePlaceTag = "LS_RCP_BUTTON_OK";
constexpr const char* kErrorHeadline = "LS_AC_LABEL_ERROR_HEADLINE_ERROR";
constexpr const char* kStPwfError = "LS_AC_LABEL_ERROR_ST_PWF";

const DFBRectangle kScreenRect{0, 0, 240, 320};
const DFBRectangle kLabelRect{20, 0, 180, 76};
const DFBRectangle kIconRect{0, 58, 240, 70};
const DFBRectangle kSpinnerRect{0, 50, 240, 70};
const DFBRectangle kDoneRect{0, 241, 240, 61};
constexpr int kSpinnerFrames = 14;
// A margin of 20 and a width of 200 leave another 20 on the right of the 240 pixel screen.
constexpr int kTextX = 20;
constexpr int kTextWidth = 200;
// Height of the icon and of a spinner frame alike, so the same sum places the texts below either
// of them.
constexpr int kIconHeight = 70;
constexpr int kScreenHeight = 320;
// Space that the icon and both texts may fill when the Done button is shown; the other layouts use
// kScreenHeight.
constexpr int kAboveDone = 250;
constexpr int kWatchdogMs = 20000;
constexpr int kCloseAfterErrorMs = 5000;
constexpr int kEventWatchdog = 54;
// Fourteen frames of 61 ms make one turn in about 0.85 s.
constexpr long kSpinnerStepMs = 61;

struct TypeText {
    int type;
    const char* tag;
};

// Wait texts by odd code, success texts by the even code after it.
constexpr TypeText kTexts[] = {
    {1, "LS_AC_LABEL_TIMER_SET_WAIT"},
    {2, "LS_AC_LABEL_TIMER_SET_SUCCESS"},
    {3, "LS_AC_LABEL_TIMER_UNSET_WAIT"},
    {4, "LS_AC_LABEL_TIMER_UNSET_SUCCESS"},
    {5, "LS_AC_LABEL_TIMER_START_WAIT"},
    {6, "LS_AC_LABEL_TIMER_START_SUCCESS"},
    {7, "LS_AC_LABEL_TIMER_STOP_WAIT"},
    {8, "LS_AC_LABEL_TIMER_STOP_SUCCESS"},
    {9, "LS_AC_LABEL_TIMER_ACTIVATE_WAIT"},
    {10, "LS_AC_LABEL_TIMER_ACTIVATE_SUCCESS"},
    {11, "LS_AC_LABEL_TIMER_DEACTIVATE_WAIT"},
    {12, "LS_AC_LABEL_TIMER_DEACTIVATE_SUCCESS"},
    {13, "LS_AC_LABEL_TIMER_DELETE_WAIT"},
    {14, "LS_AC_LABEL_TIMER_DELETE_SUCCESS"},
    {15, "LS_AC_LABEL_SET_CHARGEMODE_WAIT"},
    {16, "LS_AC_LABEL_SET_CHARGEMODE_SUCCESS"},
    {17, "LS_AC_LABEL_CLIMATIZE_START_WAIT"},
    {18, "LS_AC_LABEL_CLIMATIZE_START_SUCCESS"},
    {19, "LS_AC_LABEL_CLIMATIZE_STOP_WAIT"},
    {20, "LS_AC_LABEL_CLIMATIZE_STOP_SUCCESS"},
    {21, "LS_AC_LABEL_CLIMATIZEDEPARTURE_ACTIVATE_WAIT"},
    {22, "LS_AC_LABEL_CLIMATIZEDEPARTURE_ACTIVATE_SUCCESS"},
    {23, "LS_AC_LABEL_CLIMATIZEDEPARTURE_DEACTIVATE_WAIT"},
    {24, "LS_AC_LABEL_CLIMATIZEDEPARTURE_DEACTIVATE_SUCCESS"},
    {25, "LS_AC_LABEL_TIMER_ERROR"},
};

// One refusal code of the vehicle with the two tags that showTwoTexts takes.
struct ErrorText {
    uint32_t code;
    const char* headline;
    const char* explanation;
};

constexpr ErrorText kErrors[] = {
    {1, "LS_AC_LABEL_ERROR_HEADLINE_HINT", "LS_AC_LABEL_ERROR_01"},
    {2, "LS_AC_LABEL_ERROR_HEADLINE_HINT", "LS_AC_LABEL_ERROR_02"},
    {3, "LS_AC_LABEL_ERROR_HEADLINE_HINT", "LS_AC_LABEL_ERROR_03"},
    {4, "LS_AC_LABEL_ERROR_HEADLINE_ERROR", "LS_AC_LABEL_ERROR_04"},
    {5, "LS_AC_LABEL_ERROR_HEADLINE_ERROR", "LS_AC_LABEL_ERROR_05"},
};
// Fallback of errorOf for a code that kErrors does not list, 0 included, so that a refusal always
// has a text.
constexpr ErrorText kUnknownError{0, "LS_AC_LABEL_ERROR_HEADLINE_HINT", "LS_AC_LABEL_ERROR_UNKNOWN"};

// What a start or stop result shows, by the vehicle's climate and power
// state.
enum class Verdict { Success, Warning, StPwfError };

struct Widgets {
    LiteImage* background;
    LiteLabel* primary;
    LiteLabel* secondary;
    LiteImage* icon;
    LiteImage* spinner[kSpinnerFrames];
    LiteTextButton* doneButton;
};

// Spinner flags and timeout ids are kept apart from the widgets because they decide which clean-up
// is still due when the page changes or closes.
struct WaitingPage {
    int stateBeforeClimate = -1;
    // Set once waiting should end, by the watchdog's event or through enableTimeOut from outside;
    // cleared when a new wait begins.
    uint8_t timeOut = 0;
    // Both ids are -1 while nothing is known to be queued.
    int waitTimeoutId = -1;
    int errorTimeoutId = -1;
    uint8_t okButton = 0;
    // Tells whether the thread was started and not yet stopped; while it is 1 the frames must stay
    // loaded.
    uint8_t spinnerRunning = 0;
    bool spinnerLoaded = false;
    PageThread spinnerThread{"climate spinner"};
    Widgets w{};
};

WaitingPage g;

// The page is on screen (feedback mode) between its onStart and onStop.
PageBase page = makePageBase("limateFeedbackScreen");

// Returns null for a code without a text; startWaitingPage and showResult both have to allow for
// that.
const char* textOf(int type)
{
    for (const TypeText& t : kTexts) {
        if (t.type == type) {
            return t.tag;
        }
    }
    return nullptr;
}

const ErrorText& errorOf(uint32_t code)
{
    for (const ErrorText& e : kErrors) {
        if (e.code == code) {
            return e;
        }
    }
    return kUnknownError;
}

// The spinner's frames are decoded when it starts and emptied once it is
// stopped and hidden: a page that shows no spinner holds none of them.
void loadSpinner()
{
    // A second wait may start while the frames are still loaded; decoding them again would be
    // wasted work.
    if (g.spinnerLoaded) {
        return;
    }
    for (int i = 0; i < kSpinnerFrames; ++i) {
        char path[64];
        picturePathf(path, sizeof path, kSpinnerImage, i);
        vek_lite_load_image(g.w.spinner[i], path);
    }
    g.spinnerLoaded = true;
}

void showSpinnerImages(int visible)
{
    for (LiteImage* image : g.w.spinner) {
        setVisible(LITE_BOX(image), visible);
    }
    // Frames are emptied only when hidden, loaded and no longer used by the thread. Called while
    // the spinner still runs, this merely hides them, and a later call after stopSpinner does the
    // emptying.
    if (visible == 0 && g.spinnerRunning == 0 && g.spinnerLoaded) {
        for (LiteImage* image : g.w.spinner) {
            lite_load_image(image, nullptr);
        }
        g.spinnerLoaded = false;
    }
}

// Font size times the number of lines. The label must already hold the text in its final width,
// since the line count comes from the label and not from the tag.
int lineHeight(LiteLabel* label, const char* tag)
{
    return get_lang_font_size_by_tag(tag) * lite_get_label_total_lines(label);
}

void placeLabel(LiteLabel* label, int y)
{
    if (label != nullptr) {
        utilSetLiteBoxPosition(LITE_BOX(label), kTextX, y);
    }
}

// Moves a box vertically only; its x stays as build set it.
void placeAtY(LiteBox* box, int y)
{
    if (box != nullptr) {
        utilSetLiteBoxPosition(box, box->rect.x, y);
    }
}

// Sets text, font and colour at the fixed width, which determines the line breaks; call it before
// lineHeight.
void setText(LiteLabel* label, const char* tag, int colour)
{
    if (label != nullptr) {
        vek_setup_label_by_tag_color_width_noPos(label, tag, &Colors[colour], kTextWidth);
    }
}

// The spinner turns its fourteen frames until the UI thread stops it; a
// stop ends it in its pause, after a frame's toolkit calls.
void spinner(PageThread* self, void*)
{
    unsigned i = 0;
    do {
        const int frame = static_cast<int>(i % kSpinnerFrames);
        // The frame to hide is the one shown last; for frame 0 that is 13. On the first pass 13 is
        // hidden already, which does no harm.
        const int before = frame == 0 ? kSpinnerFrames - 1 : frame - 1;
        // A frame whose image could not be created is skipped together with its neighbour's
        // switch, and the loop goes on.
        if (g.w.spinner[before] != nullptr && g.w.spinner[frame] != nullptr) {
            lite_set_box_visible(LITE_BOX(g.w.spinner[before]), 0);
            lite_set_box_visible(LITE_BOX(g.w.spinner[frame]), 1);
        }
        ++i;
    } while (self->sleepMs(kSpinnerStepMs));
}

void startSpinner()
{
    // The frames are loaded before the thread starts to show them. If the spinner is already
    // running it keeps turning and no second thread is started.
    loadSpinner();
    if (g.spinnerRunning != 0) {
        return;
    }
    // If the thread cannot start, the flag stays 0 and the page simply waits without a moving
    // spinner.
    if (g.spinnerThread.start(spinner, nullptr) == 0) {
        g.spinnerRunning = 1;
    }
}

void stopSpinner()
{
    if (g.spinnerRunning == 0) {
        return;
    }
    g.spinnerThread.stop();
    // Cleared only after the stop, since showSpinnerImages takes 0 as leave to empty the frames.
    g.spinnerRunning = 0;
}

// Forgets the id only when the removal succeeded. Without a queued watchdog it does nothing, so it
// may be called at any time.
void removeWatchdog()
{
    if (g.waitTimeoutId != -1 && lite_remove_window_timeout(g.waitTimeoutId) == DFB_OK) {
        UI_LOG_DEBUG("[%s][%d]:Enter");
        g.waitTimeoutId = -1;
    }
}

void redraw()
{
    if (climatefeedbackAct.window != nullptr) {
        lite_draw_box(climatefeedbackAct.window->box, nullptr, DFB_TRUE);
    }
}

// The overlay covers the bars: its lines alone.
void dump()
{
    const PageDumpLock dumping = pageDumpStart(PAGE_DUMP_OVERLAY_ONLY);
    pageDumpImage(&page, g.w.icon);
    pageDumpLabel(&page, g.w.primary);
    pageDumpLabel(&page, g.w.secondary);
    pageDumpTextButtonFace(&page, g.w.doneButton);
}

// One text under the icon, centred in the screen when it fits.
void layoutSingle(const char* tag, bool warning)
{
    vek_lite_load_image(g.w.icon, warning ? kWarningImage : kCheckImage);
    const int h = lineHeight(g.w.primary, tag);
    // Example: a single line in size 20 leaves a gap of 320 - 20 - 70 = 230, so the icon goes to y
    // 115 and the text to 185. A text of exactly 250 still fits, with the icon at 0.
    if (h + kIconHeight < kScreenHeight + 1) {
        const int gap = kScreenHeight - h - kIconHeight;
        placeAtY(LITE_BOX(g.w.icon), gap / 2);
        placeLabel(g.w.primary, gap / 2 + kIconHeight);
        UI_LOG_DEBUG("[%s][%d]:hPrimary:%d, Y postion:%d iconHeight: %d", h, gap / 2, kIconHeight);
    } else {
        // Too tall to centre: the icon starts at the top edge and the text runs on below it.
        placeAtY(LITE_BOX(g.w.icon), 0);
        placeLabel(g.w.primary, kIconHeight);
    }
    setVisible(LITE_BOX(g.w.icon), 1);
    setVisible(LITE_BOX(g.w.primary), 1);
    // A single text has no button, so the page must be closed by its opener. The second label is
    // not touched here; callers hide it first.
    setVisible(LITE_BOX(g.w.doneButton), 0);
    g.okButton = 0;
}

void showSingle(const char* tag, bool warning)
{
    setText(g.w.primary, tag, PALETTE_WHITE);
    layoutSingle(tag, warning);
}

// Headline and explanation above the Done button, with the warning icon.
void showTwoTexts(const char* headline, const char* explanation)
{
    setText(g.w.primary, headline, PALETTE_WHITE);
    setText(g.w.secondary, explanation, PALETTE_GREY);
    vek_lite_load_image(g.w.icon, kWarningImage);
    const int h1 = lineHeight(g.w.primary, headline);
    const int h2 = lineHeight(g.w.secondary, explanation);
    // Example: heights 20 and 60 with the icon make 150, so top is (250 - 150) / 2 = 50, the
    // headline goes to 120 and the explanation to 140.
    if (h1 + h2 + kIconHeight < kAboveDone + 1) {
        const int top = (kAboveDone - h1 - h2 - kIconHeight) / 2;
        placeAtY(LITE_BOX(g.w.icon), top);
        placeLabel(g.w.primary, top + kIconHeight);
        placeLabel(g.w.secondary, top + h1 + kIconHeight);
        UI_LOG_DEBUG("[%s][%d]:hPrimary:%d, hSecondary:%d, Y postion:%d iconHeight: %d imgx:%d, hy:%d", h1, h2, top,
                     kIconHeight, 0, top + kIconHeight);
    } else {
        placeAtY(LITE_BOX(g.w.icon), 0);
        placeLabel(g.w.primary, kIconHeight);
        placeLabel(g.w.secondary, h1 + kIconHeight);
    }
    setVisible(LITE_BOX(g.w.icon), 1);
    setVisible(LITE_BOX(g.w.primary), 1);
    setVisible(LITE_BOX(g.w.secondary), 1);
    if (g.w.doneButton != nullptr) {
        vek_lite_set_text_button_caption_by_id(g.w.doneButton, kDoneTag);
        updateTextFontTypeByTag(LITE_BOX(g.w.doneButton), kDoneTag);
    }
    setVisible(LITE_BOX(g.w.doneButton), 1);
    // Lets hasOKButton report that this text waits for the user.
    g.okButton = 1;
}

// A start succeeded when the climate is on, a stop when it is off; else the
// power state tells a warning from an error.
Verdict judge(bool wantOn)
{
    // Compares with the climate's state at the time of drawing, not with the state when the result
    // was queued, so the text agrees with what the vehicle reports now.
    if (util_is_ac_on() == wantOn) {
        return Verdict::Success;
    }
    return climate_power_state_may_follow() ? Verdict::Warning : Verdict::StPwfError;
}

// Start and stop codes, the climatize ones included, are judged again although the caller reports
// success. Timer codes are taken at their word, except WAITING_TIMER_ERROR, which becomes the
// warning.
void showResult(int type)
{
    Verdict verdict = Verdict::Success;
    if (type == WAITING_START_DONE || type == WAITING_CLIMATIZE_START_DONE) {
        verdict = judge(true);
    } else if (type == WAITING_STOP_DONE || type == WAITING_CLIMATIZE_STOP_DONE) {
        verdict = judge(false);
    } else if (type == WAITING_TIMER_ERROR) {
        verdict = Verdict::Warning;
    }
    switch (verdict) {
    case Verdict::Success: {
        const char* tag = textOf(type);
        // For a code without a text the label keeps what it last showed.
        if (tag != nullptr) {
            setText(g.w.primary, tag, PALETTE_WHITE);
        }
        layoutSingle(tag != nullptr ? tag : "", false);
        break;
    }
    case Verdict::Warning:
        showSingle(kTimerErrorTag, true);
        break;
    case Verdict::StPwfError:
        UI_LOG_DEBUG("[%s][%d]:here");
        // The one verdict that brings up the Done button; the other two show a single text without
        // it.
        showTwoTexts(kErrorHeadline, kStPwfError);
        break;
    }
}

void onDone(LiteTextButton*, void*)
{
    stopWaitingPage();
}

// Creates all the widgets once and hides everything but the background; the three functions that
// start, update and stop a wait then only switch and move them.
void build(activity_t* activity)
{
    LiteBox* box = activity->window->box;
    g.w.background = vek_lite_new_image(box, kScreenRect, kOverlayBackground);
    lite_new_label(box, &kLabelRect, nullptr, get_lang_font_size(nullptr), &g.w.primary);
    lite_new_label(box, &kLabelRect, nullptr, get_lang_font_size(nullptr), &g.w.secondary);
    if (g.w.primary != nullptr) {
        lite_set_label_color(g.w.primary, &Colors[PALETTE_WHITE]);
        setVisible(LITE_BOX(g.w.primary), 0);
    }
    if (g.w.secondary != nullptr) {
        lite_set_label_color(g.w.secondary, &Colors[PALETTE_GREY]);
        setVisible(LITE_BOX(g.w.secondary), 0);
    }
    g.w.icon = vek_lite_new_image(box, kIconRect, kCheckImage);
    setVisible(LITE_BOX(g.w.icon), 0);
    for (int i = 0; i < kSpinnerFrames; ++i) {
        char path[64];
        picturePathf(path, sizeof path, kSpinnerImage, i);
        // Created without a picture: the name is set now, while loadSpinner decodes the frame when
        // a wait begins.
        g.w.spinner[i] = vek_lite_new_image(box, kSpinnerRect, nullptr);
        lite_set_image_name(g.w.spinner[i], get_image_name(path));
        setVisible(LITE_BOX(g.w.spinner[i]), 0);
    }
    g.w.doneButton = climate_widgets::newTextButton(box, kDoneRect, kButton, kButtonPressed);
    if (g.w.doneButton != nullptr) {
        vek_lite_set_text_button_caption_by_id(g.w.doneButton, kDoneTag);
        updateTextFontTypeByTag(LITE_BOX(g.w.doneButton), kDoneTag);
        lite_set_text_button_font_position(g.w.doneButton, get_lang_Xpos_by_tag(kDonePlaceTag) - 30,
                                           get_lang_Ypos_by_tag(kDonePlaceTag) - kDoneRect.y, 1);
        lite_on_text_button_press(g.w.doneButton, onDone, nullptr);
        setVisible(LITE_BOX(g.w.doneButton), 0);
    }
}

int onCreate(int, activity_t* activity)
{
    return pageCreate(&page, activity, build);
}

void onStart(activity_t*)
{
    UI_LOG_DEBUG("[%s][%d]:Enter");
    pageAppeared(&page);
}

// Hides the contents so that the next wait does not open on an old result. The spinner thread is
// not stopped here but in stopWaitingPage.
void onStop(activity_t*)
{
    UI_LOG_DEBUG("[%s][%d]:Enter");
    showSpinnerImages(0);
    setVisible(LITE_BOX(g.w.secondary), 0);
    setVisible(LITE_BOX(g.w.doneButton), 0);
    setVisible(LITE_BOX(g.w.icon), 0);
    setVisible(LITE_BOX(g.w.primary), 0);
    pageDisappeared(&page);
}

// Only the watchdog's event: the timer error, closed by the opener 5 s
// later.
int onEvent(int id, void*)
{
    if (id != kEventWatchdog) {
        return 0;
    }
    if (page.isAppeared != 0) {
        // The timeout has just fired, so its id is dead; clearing it keeps removeWatchdog from
        // trying to remove it.
        g.waitTimeoutId = -1;
        stopSpinner();
        showSpinnerImages(0);
        setVisible(LITE_BOX(g.w.secondary), 0);
        showSingle(kTimerErrorTag, true);
        lite_enqueue_window_timeout(kCloseAfterErrorMs, preconditionErrorOverlayTimeout, 0, &g.errorTimeoutId);
        redraw();
        dump();
    }
    // Outside the condition on purpose: even with the page gone, the flag must stop the detail
    // page from requesting timer data again.
    enableTimeOut();
    return 0;
}

}  // namespace

// No touch callback: the Done button closes the page.
int initClimateFeedbackAct(activity_t* activity)
{
    return pageInit(activity, prepareClimateFeedBackActivity, {onCreate, nullptr, onStart, onStop, nullptr, onEvent});
}

// Prepares the page for a new wait; the caller starts the activity itself. It may be called again
// during a wait, as it replaces the watchdog and reuses a running spinner.
void startWaitingPage(int type)
{
    g.stateBeforeClimate = getCurrentUiState();
    const char* tag = textOf(type);
    // Wait texts have odd codes: 9 gives the activation text, while 10, a success code, falls back
    // to the plain processing text. In that case both labels read the same.
    if (tag == nullptr || type % 2 == 0) {
        // No caller passes another code: the plain wait text.
        tag = kProcessingTag;
    }
    UI_LOG_INFO("[%s][%d]:start Waiting page %s\n", tag);
    setVisible(LITE_BOX(g.w.background), 1);
    disabelTimeOut();
    // The old watchdog must go before the new one is queued. Otherwise its id would be
    // overwritten, and it would fire in the middle of the new wait.
    removeWatchdog();
    lite_enqueue_window_timeout(kWatchdogMs, preconditionErrorOverlay, 0, &g.waitTimeoutId);
    UI_LOG_DEBUG("[%s][%d]:Enter, label name:%s, current status:%d", tag, type);
    setText(g.w.primary, tag, PALETTE_WHITE);
    setText(g.w.secondary, kProcessingTag, PALETTE_GREY);
    const int h1 = lineHeight(g.w.primary, tag);
    const int h2 = lineHeight(g.w.secondary, kProcessingTag);
    int spinnerY = 0;
    // Example: heights 40 and 20 with the spinner make 130, so the spinner goes to y 95, the first
    // text to 165 and the second to 205. When they do not fit, everything starts from 0.
    if (h1 + h2 + kIconHeight < kScreenHeight + 1) {
        const int gap = kScreenHeight - h1 - h2 - kIconHeight;
        spinnerY = gap / 2;
        UI_LOG_DEBUG("[%s][%d]:hPrimary:%d, hSecondary:%d, Y postion:%d iconHeight: %d", h1, h2, spinnerY,
                     kIconHeight);
    }
    for (LiteImage* image : g.w.spinner) {
        placeAtY(LITE_BOX(image), spinnerY);
    }
    placeLabel(g.w.primary, spinnerY + kIconHeight);
    placeLabel(g.w.secondary, spinnerY + h1 + kIconHeight);
    setVisible(LITE_BOX(g.w.icon), 0);
    setVisible(LITE_BOX(g.w.doneButton), 0);
    g.okButton = 0;
    setVisible(LITE_BOX(g.w.primary), 1);
    setVisible(LITE_BOX(g.w.secondary), 1);
    redraw();
    // Started last, so the frames are already in place when the thread shows the first one.
    startSpinner();
    dump();
}

// Turns the wait into a result. With success 0 the type does not matter: the text comes from the
// vehicle's error code.
void updateWaitingPage(int type, uint8_t success)
{
    UI_LOG_INFO("[%s][%d]:update Waiting page %s, type:%d success:%d, feedback mode :%d\n", __func__, type, success,
                page.isAppeared);
    // A result that arrives after the page was closed is dropped.
    if (page.isAppeared == 0) {
        return;
    }
    g.stateBeforeClimate = getCurrentUiState();
    removeWatchdog();
    // The thread must end first: a running spinner would make its next frame visible again, on top
    // of the result.
    stopSpinner();
    showSpinnerImages(0);
    setVisible(LITE_BOX(g.w.secondary), 0);
    UI_LOG_INFO("[%s][%d]:update Waiting page %s, type:%d success:%d cooling:%d, heating:%d vent:%d\n", __func__,
                type, success, is_cooling_on() ? 1 : 0, is_heating_on() ? 1 : 0, is_ventilation_on() ? 1 : 0);
    if (success != 0) {
        showResult(type);
    } else {
        const uint32_t code = climateError();
        // An earlier watchdog error may have queued a close, which would take this text away; the
        // user ends it with Done.
        if (g.errorTimeoutId != -1) {
            lite_remove_window_timeout(g.errorTimeoutId);
            g.errorTimeoutId = -1;
        }
        const ErrorText& error = errorOf(code);
        showTwoTexts(error.headline, error.explanation);
    }
    redraw();
    dump();
}

// Closes the overlay from whatever state it is in, and does nothing when it is not on screen, so
// Done and a queued close may both call it.
void stopWaitingPage(void)
{
    UI_LOG_DEBUG("[%s][%d]:Stop Waiting page feedback mode :%d\n", page.isAppeared);
    if (page.isAppeared == 0) {
        return;
    }
    UI_LOG_INFO("[%s][%d]:stop Waiting page %s\n", __func__);
    stopClimateFeedbackActivety(0);
    // A queued close-after-error still fires; its event finds the page closed.
    g.errorTimeoutId = -1;
    removeWatchdog();
    setVisible(LITE_BOX(g.w.secondary), 0);
    stopSpinner();
    // Repeated even if onStop has already hidden the frames: only now, with the thread stopped,
    // can they be emptied.
    showSpinnerImages(0);
    setVisible(LITE_BOX(g.w.secondary), 0);
    setVisible(LITE_BOX(g.w.primary), 0);
    setVisible(LITE_BOX(g.w.icon), 0);
    setVisible(LITE_BOX(g.w.doneButton), 0);
    disableACErrorChecking(0);
    clear_touch_events();
    g.okButton = 0;
}

unsigned int getStateBeforeClimate(void)
{
    // Before the first wait the stored -1 comes back as the largest unsigned value.
    return static_cast<unsigned int>(g.stateBeforeClimate);
}

// True from a text with headline and explanation until the next single text, wait or close.
uint8_t hasOKButton(void)
{
    return g.okButton;
}

// The detail page asks this to decide whether a late refusal still has a screen to appear on.
uint8_t checkInFeedbackMode(void)
{
    return page.isAppeared;
}

// Marks the wait as over; timerAnswerPending sets it as well, once the right answer has arrived,
// and not only the watchdog.
void enableTimeOut(void)
{
    g.timeOut = 1;
}

void disabelTimeOut(void)
{
    g.timeOut = 0;
}

uint8_t showTimeOut(void)
{
    return g.timeOut;
}
