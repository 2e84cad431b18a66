// The plug-in hybrid's charge mode page: charge now or charge for departure.
#include "climate_charge_mode.h"

#include "activity_prepare.h"
#include "box_geometry.h"
#include "climate_confirm.h"
#include "climate_feedback.h"
#include "climate_images.h"
#include "climate_page_parts.h"
#include "climate_slots.h"
#include "climate_timer_ops.h"
#include "climate_widgets.h"
#include "fade.h"
#include "font_by_tag.h"
#include "im_request_table.h"
#include "lang_label.h"
#include "lang_lookup.h"
#include "lang_widgets.h"
#include "overlay_requests.h"
#include "page_base.h"
#include "palette.h"
#include "picture_path.h"
#include "ui_log.h"

#include <lite/box.h>
#include <lite/button.h>
#include <lite/event_loop.h>
#include <lite/image.h>
#include <lite/label.h>
#include <lite/text_button.h>

// Lets the user pick one of two charge modes, sends the choice with a departure timer and follows
// the answer. A press on an option only changes the local choice and the radio pictures; OK sends
// it, sets eCurStatus and starts the waiting page. Climate events then compare the vehicle's mode
// with the choice and, on a match or once showTimeOut() is non-zero, queue the result. The
// callbacks share g and chargeResultMuted, which together decide whether an answer still counts.
// The widgets are built when the page appears, not when it is created.
activity_t hero421Act;

namespace {

using namespace climate_images;

using climate_widgets::newLabel;

constexpr auto kRadioActive = picturePath("climate_radiobutton_active.png");
constexpr auto kRadioInactive = picturePath("climate_radiobutton_inactive.png");

constexpr const char* kTitleTag = "LS_AC_LABEL_PHEV_CHARGEMODE_TITLE";
constexpr const char* kChargeNowTag = "LS_AC_LABEL_PHEV_CHARGEMODE_CHARGENOW";
constexpr const char* kChargeForDepartureTag = "LS_AC_LABEL_PHEV_CHARGEMODE_CHARGEFORDEPARTURE";
constexpr const char* kOkTag = "LS_AC_LABEL_PHEV_CHARGEMODE_OK";

const DFBRectangle kScreenRect{0, 0, 240, 320};
const DFBRectangle kSeparatorTopRect{0, 63, 240, 3};
const DFBRectangle kSeparatorMiddleRect{0, 146, 240, 3};
const DFBRectangle kOkRect{0, 222, 240, 61};
constexpr int kTitleFontSize = 16;
constexpr int kOptionTextWidth = 104;
constexpr int kOptionTextLines = 2;
constexpr uint8_t kChargeNow = 0;
constexpr uint8_t kChargeForDeparture = 1;

// One option: its radio button, picture, text and the transparent button
// over it; the text sits in the middle of the option when it takes one line
// and fills it when it takes two.
struct OptionPlace {
    DFBRectangle radio;
    DFBRectangle picture;
    DFBRectangle button;
    int oneLineY;
    int oneLineHeight;
    int twoLinesY;
    int twoLinesHeight;
    const char* tag;
    const char* pictureFile;
    // The value chargeForDeparture takes when this option is chosen; showSelection marks the radio
    // whose mode equals it.
    uint8_t mode;
};
// In the first row the button spans y 84 to 134. One line of text, 25 px high at y 96, has its
// middle at about 109, the middle of that span; two lines take the full 50 px from y 84.
const OptionPlace kOptions[] = {
    {{0, 87, 64, 39}, {44, 90, 64, 38}, {0, 84, 228, 50}, 96, 25, 84, 50, kChargeNowTag, kPlug, kChargeNow},
    {{0, 169, 64, 39},
     {44, 172, 64, 38},
     {0, 166, 228, 50},
     178,
     25,
     166,
     50,
     kChargeForDepartureTag,
     kPlugTimer,
     kChargeForDeparture},
};
constexpr int kOptionCount = sizeof kOptions / sizeof kOptions[0];

struct OptionWidgets {
    LiteImage* radio;
    LiteImage* picture;
    LiteButton* button;
    LiteLabel* label;
};

struct Widgets {
    LiteImage* background;
    LiteLabel* title;
    LiteImage* separatorTop;
    OptionWidgets options[kOptionCount];
    LiteImage* separatorMiddle;
    LiteTextButton* okButton;
};

struct ChargeModePage {
    Widgets w{};
    // The choice on this page, kChargeNow or kChargeForDeparture, which may not have been sent
    // yet.
    uint8_t chargeForDeparture = kChargeNow;
    // 0 while no request is open; WAITING_CHARGEMODE from OK until the result is queued or event
    // 39 or 52 clears it.
    int32_t eCurStatus = 0;
    ClimateTimer* chosenTimer = nullptr;
    int resultTimeoutId = -1;
};

ChargeModePage g;
// Nothing is shown for an answer once a result was shown or the waiting
// page gave up.
uint8_t chargeResultMuted = 1;

int hero_event_notify(void*, uint32_t type, uint32_t action, intptr_t argument);
void onClima(intptr_t);
void onCoding(intptr_t);

const PageRegistration kRegistrations[] = {{EC_RKE, UR_CODING | UR_CLIMA}, {EC_CONNECTION, 1}};
// onCoding lays out widgets and so waits for initialisation. onClima works on the request state
// and returns at once when no request is open, so it needs no built page.
const PageHandler kHandlers[] = {
    {EC_RKE, UR_CODING, PAGE_ONCE_INITIALISED, onCoding},
    {EC_RKE, UR_CLIMA, PAGE_ALWAYS, onClima},
};
PageBase page = makePageBase("Hero421", kRegistrations, kHandlers, hero_event_notify);

LiteImage* newImage(LiteBox* box, const DFBRectangle& rect, const char* path)
{
    LiteImage* image = nullptr;
    if (lite_new_image(box, &rect, nullptr, &image) != DFB_OK) {
        return nullptr;
    }
    lite_load_image(image, path);
    return image;
}

void redrawPage()
{
    climateRedraw(&hero421Act);
}

void okButtonNormal()
{
    if (g.w.okButton != nullptr) {
        lite_set_text_button_state(g.w.okButton, LITE_BS_NORMAL);
    }
}

void showSelection(uint8_t mode)
{
    // Both radios are repainted from the one mode value, so they cannot both be active. Nothing is
    // sent and nothing is redrawn here: sending waits for OK, and drawing is left to the caller.
    g.chargeForDeparture = mode;
    for (int i = 0; i < kOptionCount; ++i) {
        if (g.w.options[i].radio != nullptr) {
            lite_load_image(g.w.options[i].radio, kOptions[i].mode == mode ? kRadioActive : kRadioInactive);
        }
    }
}

void layoutChargeModeLabels()
{
    vek_lite_set_label_text_by_id(g.w.title, kTitleTag);
    for (int i = 0; i < kOptionCount; ++i) {
        const OptionPlace& o = kOptions[i];
        LiteLabel* label = g.w.options[i].label;
        if (label == nullptr) {
            continue;
        }
        vek_lite_set_label_text_by_id(label, o.tag);
        // The count depends on the text just set, so it is read after it. Exactly one line takes
        // the centred place; any other count, 0 included, takes the two-line place.
        const int lines = lite_get_label_total_lines(label);
        const bool one = lines == 1;
        utilSetLiteBox(LITE_BOX(label), LITE_BOX(label)->rect.x, one ? o.oneLineY : o.twoLinesY, kOptionTextWidth,
                       one ? o.oneLineHeight : o.twoLinesHeight);
        UI_LOG_DEBUG("[%s][%d]:option %d: %d lines at y %d, height %d", i, lines, LITE_BOX(label)->rect.y,
                     LITE_BOX(label)->rect.h);
    }
    if (g.w.title != nullptr) {
        lite_set_label_color(g.w.title, &Colors[PALETTE_BLUE_GREY]);
    }
    updateFontTypeByTag(g.w.title, kTitleTag);
    for (int i = 0; i < kOptionCount; ++i) {
        updateFontTypeByTag(g.w.options[i].label, kOptions[i].tag);
    }
}

void setChargeModeOkCaption()
{
    if (g.w.okButton != nullptr) {
        vek_lite_set_text_button_caption_by_id(g.w.okButton, kOkTag);
        updateTextFontTypeByTag(LITE_BOX(g.w.okButton), kOkTag);
    }
}

void onChargeNowPressed(LiteButton*, void*)
{
    showSelection(kChargeNow);
    redrawPage();
}

void onChargeForDeparturePressed(LiteButton*, void*)
{
    showSelection(kChargeForDeparture);
    redrawPage();
}

// The chosen mode goes with the departure timer that fires soonest; without
// an active departure timer there is nothing to send it with.
void onChargeModeOkPressed(LiteTextButton*, void*)
{
    // The departure records as the vehicle last reported them: the hybrid
    // climate page loads them only while it is on screen.
    climateLoadPhevTimers();
    // Cleared before the search, because null afterwards is the sign that no timer was found; a
    // pointer left from an earlier OK could otherwise pass for a hit.
    g.chosenTimer = nullptr;
    find_most_recent_phev_timer(&g.chosenTimer);
    if (g.chosenTimer == nullptr) {
        UI_LOG_INFO("[%s][%d]:no departure timer active");
        // No request went out, so the waiting page stays closed and the button is put back for
        // another try.
        okButtonNormal();
        return;
    }
    // The mode is the only value chosen on this page; the current climatiseAtDeparture() value and
    // the timer's own record and id go out with it.
    climateSendDepartureTimer(static_cast<uint8_t>(climatiseAtDeparture()), g.chargeForDeparture, *g.chosenTimer,
                              static_cast<uint8_t>(g.chosenTimer->id));
    g.eCurStatus = WAITING_CHARGEMODE;
    startWaitingPage(WAITING_CHARGEMODE);
    startClimateFeedbackActivety(0);
    // handleChargeModeAnswer needs both a non-zero eCurStatus and this flag at 0, so each request
    // has to lift the mute again.
    chargeResultMuted = 0;
    okButtonNormal();
}

void handleChargeModeAnswer()
{
    if (g.eCurStatus == 0 || chargeResultMuted == 1) {
        return;
    }
    lite_enqueue_window_timeout(kClimateResultDelayMs, showHero421Success, 0, &g.resultTimeoutId);
    lite_enqueue_window_timeout(kClimateCloseDelayMs, hideHero421Overlay, 0, &g.resultTimeoutId);
    // Muting and clearing the status make later climate events return early, so one OK queues its
    // result no more than once.
    chargeResultMuted = 1;
    g.eCurStatus = 0;
}

void onClima(intptr_t)
{
    UI_LOG_INFO("[%s][%d]:Get climate message, eCurStatus:%d", g.eCurStatus);
    // Without an open request a climate event changes nothing here; the page reads the vehicle's
    // mode again when it next appears.
    if (g.eCurStatus == 0) {
        return;
    }
    // Brought down to the two option values: 1 means departure, and any other report counts as
    // charge now.
    const uint8_t vehicleMode = chargeModeSelected() == 1 ? kChargeForDeparture : kChargeNow;
    // If departure (1) was sent and the vehicle still reports 0, the data is requested again and
    // the page goes on waiting. Once showTimeOut() is non-zero, the answer is handled in spite of
    // the difference.
    if (vehicleMode != g.chargeForDeparture && showTimeOut() == 0) {
        requestVehicleData(UR_CLIMA);
        return;
    }
    enableTimeOut();
    handleChargeModeAnswer();
}

void onCoding(intptr_t)
{
    UI_LOG_INFO("[%s][%d]:Get CODING message");
    // Another language can change the number of lines, so the labels are placed again and not only
    // given new texts.
    layoutChargeModeLabels();
    setChargeModeOkCaption();
    redrawPage();
}

void createHero421Widgets(activity_t* activity)
{
    LiteBox* box = activity->window->box;
    add_hero_title_seperator(activity, 0, true);
    g.w.background = newImage(box, kScreenRect, kSubheroBackground);
    g.w.title = newLabel(box, kScreenRect, kTitleFontSize);
    setup_label_by_tag_color(g.w.title, kTitleTag, &Colors[PALETTE_BLUE_GREY]);
    // Paired with kOptions by position: a new option needs its handler at the same index, or its
    // button gets a null one.
    LiteButtonPressFunc presses[kOptionCount] = {onChargeNowPressed, onChargeForDeparturePressed};
    for (int i = 0; i < kOptionCount; ++i) {
        const OptionPlace& o = kOptions[i];
        OptionWidgets& w = g.w.options[i];
        w.radio = newImage(box, o.radio, kRadioInactive);
        w.picture = newImage(box, o.picture, o.pictureFile);
        // The full-screen rectangle is provisional: layoutChargeModeLabels later sets y, width and
        // height and keeps the x it finds.
        w.label = newLabel(box, kScreenRect, kTitleFontSize);
        vek_setup_label_by_tag_width(w.label, o.tag, kOptionTextWidth);
        if (w.label != nullptr) {
            lite_set_label_max_line(w.label, kOptionTextLines);
            lite_set_label_color(w.label, &Colors[PALETTE_WHITE]);
        }
        if (lite_new_button(box, &o.button, nullptr, &w.button) == DFB_OK) {
            lite_on_button_press(w.button, presses[i], nullptr);
        } else {
            w.button = nullptr;
        }
        if (i == 0) {
            g.w.separatorMiddle = newImage(box, kSeparatorMiddleRect, kSeparator);
            g.w.separatorTop = newImage(box, kSeparatorTopRect, kSeparator);
        }
    }
    g.w.okButton = climateNewConfirmButton(box, kOkRect, kOkTag, kOkTag, onChargeModeOkPressed);
}

int hero_event_notify(void*, uint32_t type, uint32_t action, intptr_t argument)
{
    return pageHandleEvent(&page, type, action, argument);
}

int hero421OnCreate(int, activity_t* activity)
{
    return pageCreateBuiltOnAppear(&page, activity);
}

// The vehicle's mode, whatever was chosen here without OK before.
void appear()
{
    // A result still queued from an earlier visit goes first, so that it cannot come up over the
    // page now appearing.
    climateDropQueuedResult(&g.resultTimeoutId);
    layoutChargeModeLabels();
    showSelection(chargeModeSelected() == 1 ? kChargeForDeparture : kChargeNow);
}

void hero421WillAppear(activity_t* activity)
{
    UI_LOG_DEBUG("[%s][%d]:entry");
    // The widgets have to exist before appear() sets texts and radio pictures. The page mutex is
    // taken for that pass and released before the box is drawn.
    pageBuildOnAppear(&page, activity, createHero421Widgets);
    {
        const PageLock lock(&page);
        appear();
    }
    lite_draw_box(activity->window->box, nullptr, DFB_TRUE);
    pageAppeared(&page);
    UI_LOG_INFO("[%s][%d]:chargeForDeparture:%d", g.chargeForDeparture);
    // Asks for the two kinds of update this page has handlers for.
    update_ui_info_request(static_cast<update_request_action_t>(UR_CODING | UR_CLIMA));
}

void hero421OnStart(activity_t*)
{
    log_info(LOG_MODULE_VEK_UI, "hero421 start");
}

void hero421OnStop(activity_t*)
{
    pageDisappeared(&page);
    // A button left pressed would otherwise still look pressed on the next visit.
    okButtonNormal();
}

void hero421OnExit(activity_t*)
{
    pageUnregister(&page);
}

int hero421OnEvent(int id, void*)
{
    switch (id) {
    case 14:
        okButtonNormal();
        break;
    case 39:
        // Gives up the open request: with the status at 0, onClima ignores an answer that comes
        // late.
        chargeResultMuted = 1;
        g.eCurStatus = 0;
        break;
    case 50:
        updateWaitingPage(WAITING_CHARGEMODE + 1, 1);
        break;
    case 51:
        // Outside feedback mode the event has no effect, so the page is not faded out.
        if (checkInFeedbackMode() != 0) {
            stopWaitingPage();
            fadeOutSubhero(&gUiCtl);
        }
        break;
    case 52:
        stopWaitingPage();
        // The status alone is enough to make onClima return; the mute flag stays as it is.
        g.eCurStatus = 0;
        break;
    default:
        // The back key (34) is the framework's: it fades the page out.
        break;
    }
    return 0;
}

}  // namespace

int initHero421Act(activity_t* activity)
{
    return pageInit(activity, prepareSubheroActivity,
                    {hero421OnCreate, hero421WillAppear, hero421OnStart, hero421OnStop, hero421OnExit, hero421OnEvent});
}
