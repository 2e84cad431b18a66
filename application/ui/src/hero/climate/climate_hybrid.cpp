// The plug-in hybrid's climate page: next departure, climatise at departure and the charge mode.
#include "climate_hybrid.h"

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
#include "lang_label.h"
#include "lang_lookup.h"
#include "lang_widgets.h"
#include "list_drag.h"
#include "overlay_requests.h"
#include "page_base.h"
#include "page_dump.h"
#include "palette.h"
#include "picture_path.h"
#include "qas_message.h"
#include "simple_list.h"
#include "state.h"
#include "ui_log.h"
#include "ui_timer.h"
#include "vehicle_predicates.h"
#include "widget_ops.h"
#include "widget_state.h"

#include <lite/box.h>
#include <lite/button.h>
#include <lite/event_loop.h>
#include <lite/image.h>
#include <lite/label.h>
#include <lite/text_button.h>

#include <stdio.h>
#include <stdlib.h>

#include <atomic>

// Runs the plug-in hybrid's climate page: a scrolling list of three rows over a start/stop button
// that makes way for a confirmation. Presses record the awaited request in the shared state g and
// open the waiting page before the vehicle answers. The climate handler compares the answer with
// that record, queues a success or error text, and only then rereads the vehicle's values into the
// rows. Timer records must be loaded before the rows are refreshed, since the refresh reads which
// timers are active. The callbacks handed over in initHero42Act drive it all, and widgets are
// built when the page is about to appear, not when it is created.
activity_t hero42Act;

namespace {

using namespace climate_images;

using climate_widgets::newTextButton;
using climate_widgets::newLabel;

constexpr auto kClockImage = picturePath("climate_planning_clock.png");

constexpr const char* kTitleTag = "LS_AC_LABEL_PHEV_TITLE";
constexpr const char* kNextDepartureTag = "LS_AC_LABEL_PHEV_NEXT_DEPARTURE";
constexpr const char* kNoTimerTag = "LS_AC_LABEL_PHEV_NO_TIMER";
constexpr const char* kClimatizeTag = "LS_AC_LABEL_PHEV_CLIMATIZE";
constexpr const char* kStartCaptionTag = "LS_AC_LABEL_PHEV_CLIMATIZE_START_BUTTON";
constexpr const char* kStopCaptionTag = "LS_AC_LABEL_PHEV_CLIMATIZE_STOP_BUTTON";
constexpr const char* kCancelTag = "LS_AC_LABEL_CANCEL_BUTTON";
constexpr const char* kStartTag = "LS_AC_LABEL_START_BUTTON";
constexpr const char* kChargeModeTitleTag = "LS_AC_LABEL_PHEV_CHARGEMODE_TITLE";
constexpr const char* kChargeNowTag = "LS_AC_LABEL_PHEV_CHARGEMODE_CHARGENOW";
constexpr const char* kChargeForDepartureTag = "LS_AC_LABEL_PHEV_CHARGEMODE_CHARGEFORDEPARTURE";

// What the confirmation asks, by whether climatisation is on; each text is
// measured in its own font.
constexpr ClimateConfirmTexts kConfirmStart{"LS_AC_LABEL_CLIMATIZE",    "LS_AC_LABEL_STARTNOW_INFO",
                                            "LS_AC_LABEL_START_BUTTON", "LS_AC_LABEL_START_BUTTON",
                                            "LS_AC_LABEL_CLIMATIZE",    "LS_AC_LABEL_STARTNOW_INFO"};
constexpr ClimateConfirmTexts kConfirmStop{"LS_AC_LABEL_STOP",        "LS_AC_LABEL_STOP_INFO",
                                           "LS_AC_LABEL_STOP_BUTTON", "LS_AC_LABEL_STOP_BUTTON",
                                           "LS_AC_LABEL_STOP",        "LS_AC_LABEL_STOP_INFO"};

// The areas stack without gaps: the separator ends at 63 + 3 = 66, where the list starts, and the
// list ends at 66 + 154 = 220, where the start/stop button starts. Change one and its neighbours
// must follow.
const DFBRectangle kScreenRect{0, 0, 240, 320};
const DFBRectangle kSeparatorRect{0, 63, 240, 3};
const DFBRectangle kListRect{0, 66, 240, 154};
// Three rows of 60 make 180 pixels against a list height of 154, so the last 26 pixels are reached
// only by scrolling. That is why the page needs drag handling.
const DFBRectangle kRowRect{0, 0, 240, 60};
const DFBRectangle kRowIconRect{0, 11, 64, 38};
const DFBRectangle kCheckImageRect{7, 9, 61, 34};
const DFBRectangle kStartStopRect{0, 220, 240, 61};
constexpr int kTitleFontSize = 16;
constexpr int kRowTextWidth = 130;
constexpr int kClimatizeWidth = 200;
constexpr size_t kDepartureTextSize = 50;
constexpr uint32_t kDepartureTimer1Id = 4;
// Waiting-page codes of climatisation at departure switched on and off, and
// their success texts.
constexpr int kDepartureOn = 21;
constexpr int kDepartureOnDone = 22;
constexpr int kDepartureOff = 23;
constexpr int kDepartureOffDone = 24;

// Power states in which the vehicle cannot climatise at once.
constexpr uint32_t kNoStartPowerStates[] = {7, 8, 10, 12};

// All pointers start null and are filled while the widgets are built. A row that could not be
// created leaves its pointers null, so code that uses a widget directly has to check it first.
struct Widgets {
    simpleList_t* list;
    simpleListItem_t* listItems[3];
    LiteImage* background;
    LiteLabel* title;
    LiteImage* separator;
    LiteImage* clockImage;
    LiteLabel* nextDepartureLabel;
    LiteLabel* departureTimeLabel;
    LiteButton* departureTimeButton;
    LiteImage* checkboxImage;
    LiteLabel* climatizeLabel;
    LiteButton* checkboxButton;
    LiteImage* chargeModeImage;
    LiteLabel* chargeModeTitle;
    LiteLabel* chargeModeLabel;
    LiteButton* chargeModeButton;
    LiteTextButton* startStopButton;
};

// The page's whole state between callbacks. eCurStatus holds the waiting-page code whose answer is
// awaited, 0 for none; acRequestPending separately marks a start or stop whose answer window is
// open. climatizeSetting is the requested value while a checkbox request waits, and the vehicle's
// value after a refresh.
struct HybridPage {
    Widgets w{};
    ClimateConfirm confirm{};
    ListDrag listDrag{};
    uint8_t isAirConditionOn = 0;
    int32_t eCurStatus = 0;
    uint8_t climatizeSetting = 0;
    // Cleared by the answer timer's own thread.
    std::atomic<uint8_t> acRequestPending{0};
    // -1 stands for nothing queued yet; enqueueResult stores the id here and appear hands it over
    // to drop a queued result.
    int resultTimeoutId = -1;
    ui_timer_t answerTimer{};
    int32_t lastErrorCode = 0;
    uint8_t lastInRange = 0;
};

HybridPage g;
// A late answer to a climatise-at-departure request shows nothing once the
// waiting page gave up.
uint8_t timerResultIgnored = 1;

// Declared ahead because the tables below and the page object name these functions before their
// definitions.
int hero_event_notify(void*, uint32_t type, uint32_t action, intptr_t argument);
void onClima(intptr_t);
void onRange(intptr_t);
void onCoding(intptr_t);
void onConnection(intptr_t);

constexpr uint32_t kRkeActions = UR_CODING | UR_RANGE | UR_CLIMA;
const PageRegistration kRegistrations[] = {{EC_RKE, kRkeActions}, {EC_CONNECTION, 1}};
// The vehicle's answers are judged also while the waiting page covers the
// page: the climate handler checks its own condition.
const PageHandler kHandlers[] = {
    {EC_RKE, UR_CLIMA, PAGE_ALWAYS, onClima},
    {EC_RKE, UR_RANGE, PAGE_WHILE_APPEARED, onRange},
    {EC_CONNECTION, 1, PAGE_WHILE_APPEARED, onConnection},
    {EC_RKE, UR_CODING, PAGE_ONCE_INITIALISED, onCoding},
};
// Ties the registrations, the handler table and the notify entry point together; events come in
// through hero_event_notify, which passes them back to this object for dispatch.
PageBase page = makePageBase("Hero42", kRegistrations, kHandlers, hero_event_notify);

void loadImage(LiteImage* image, const char* path)
{
    if (image != nullptr) {
        vek_lite_load_image(image, path);
    }
}

void redrawPage()
{
    climateRedraw(&hero42Act);
}

void enqueueResult(LiteTimeoutFunc result, int argument, int ms)
{
    // The result runs later from the event loop instead of inside the message handler, and the id
    // is written over the one stored before.
    lite_enqueue_window_timeout(ms, result, argument, &g.resultTimeoutId);
}

// Reads only the local timer records, so the answer is as fresh as the last climateLoadPhevTimers.
bool anyDepartureTimerActive()
{
    for (const ClimatePhevTimer& t : kClimatePhevTimers) {
        if (t.record->active != 0) {
            return true;
        }
    }
    return false;
}

// Compares against a list and not a range, because the blocking states have gaps: 8 and 10 block,
// 9 does not.
bool startBlockedByPowerState()
{
    const uint32_t stPwf = powerState();
    for (uint32_t blocked : kNoStartPowerStates) {
        if (stPwf == blocked) {
            return true;
        }
    }
    return false;
}

// --- Texts ------------------------------------------------------------------

void reloadHero42Labels()
{
    vek_lite_set_label_text_by_id(g.w.title, kTitleTag);
    vek_lite_set_label_text_by_id(g.w.nextDepartureLabel, kNextDepartureTag);
    vek_lite_set_label_text_by_id(g.w.climatizeLabel, kClimatizeTag);
    vek_lite_set_label_text_by_id(g.w.chargeModeTitle, kChargeModeTitleTag);
    climateSetColour(g.w.title, PALETTE_BLUE_GREY);
    updateFontTypeByTag(g.w.title, kTitleTag);
    updateFontTypeByTag(g.w.nextDepartureLabel, kNextDepartureTag);
    updateFontTypeByTag(g.w.climatizeLabel, kClimatizeTag);
    updateFontTypeByTag(g.w.departureTimeLabel, kNoTimerTag);
    // The charge mode row takes its fonts from the departure row's tags rather than its own, so
    // that the two rows look alike.
    updateFontTypeByTag(g.w.chargeModeTitle, kNextDepartureTag);
    updateFontTypeByTag(g.w.chargeModeLabel, kNoTimerTag);
}

// The next departure: "<day>. hh:mm", with " am"/" pm" on the 12-hour clock,
// or "<day>. --:--" for a time the vehicle reported out of range.
void updateDepartureText()
{
    ClimateTimer* chosen = nullptr;
    const int weekday = find_most_recent_phev_timer(&chosen);
    // Without a chosen timer there is no time to format, and the placeholder text is set by tag.
    // Returning here also keeps the null pointer from being read below.
    if (chosen == nullptr) {
        vek_lite_set_label_text_by_id(g.w.departureTimeLabel, kNoTimerTag);
        climateSetColour(g.w.departureTimeLabel, PALETTE_WHITE);
        return;
    }
    char prefix[kDepartureTextSize] = "";
    // -1 means no weekday is known and leaves the prefix empty, so the text is the bare time. A
    // missing day name becomes an empty string, because passing null to %s is undefined.
    if (weekday != -1) {
        const char* day = get_weekday_shortcut(weekday);
        snprintf(prefix, sizeof prefix, "%s. ", day != nullptr ? day : "");
    }
    char text[kDepartureTextSize] = "";
    const int hour = static_cast<int>(chosen->hour);
    const int minute = static_cast<int>(chosen->minute);
    if (chosen->invalid != 0) {
        snprintf(text, sizeof text, "%s--:--", prefix);
    } else if (!twelveHour()) {
        snprintf(text, sizeof text, "%s%02d:%02d", prefix, hour, minute);
    } else {
        // Hour 0 is shown as 12 and hours above 12 lose 12, while am or pm follows the original
        // hour: 0:05 gives "12:05 am", 12:05 gives "12:05 pm" and 13:05 gives "01:05 pm".
        const int shown = hour == 0 ? 12 : (hour > 12 ? hour - 12 : hour);
        snprintf(text, sizeof text, hour < 12 ? "%s%02d:%02d am" : "%s%02d:%02d pm", prefix, shown, minute);
    }
    vek_lite_set_label_text_by_str(g.w.departureTimeLabel, text);
}

// --- Confirmation -----------------------------------------------------------

void layoutConfirmOverlay()
{
    // Depends on isAirConditionOn being current, so it has to run again whenever that flag may
    // have changed and before the confirmation is shown.
    climateConfirmSetTexts(&g.confirm, g.isAirConditionOn != 0 ? kConfirmStop : kConfirmStart);
}

// --- Rows and the start/stop button -------------------------------------------

void setStartStopEnabled(bool enabled)
{
    // Enabling and colouring go together, so that a disabled button also has a grey caption.
    if (g.w.startStopButton != nullptr) {
        lite_enable_text_button(g.w.startStopButton, enabled ? 1 : 0);
        lite_set_text_button_color(g.w.startStopButton, &Colors[enabled ? PALETTE_WHITE : PALETTE_GREY]);
    }
}

void paintChargeModeRow(bool inRange)
{
    // Only the value 1 means charging for departure; any other value is shown as charging now.
    const bool forDeparture = chargeModeSelected() == 1;
    loadImage(g.w.chargeModeImage, forDeparture ? kPlugTimer : kPlug);
    vek_lite_set_label_text_by_id(g.w.chargeModeLabel, forDeparture ? kChargeForDepartureTag : kChargeNowTag);
    climateSetColour(g.w.chargeModeTitle, inRange ? PALETTE_BLUE_GREY : PALETTE_GREY);
    climateSetColour(g.w.chargeModeLabel, inRange ? PALETTE_WHITE : PALETTE_GREY);
    enableButton(g.w.chargeModeButton, inRange);
}

// Runs under the page mutex.
void refreshClimatizeRow()
{
    const bool anyActive = anyDepartureTimerActive();
    const bool inRange = connected();
    // Any reported value other than 1 counts as off. This overwrites a value the user has just
    // requested, so an awaited checkbox answer must be compared before the refresh.
    g.climatizeSetting = climatiseAtDeparture() == 1 ? 1 : 0;
    g.isAirConditionOn = util_is_ac_on() ? 1 : 0;
    // Out of range the button is captioned as start even if climatisation was last seen on.
    const char* caption = g.isAirConditionOn != 0 && inRange ? kStopCaptionTag : kStartCaptionTag;
    if (g.w.startStopButton != nullptr) {
        vek_lite_set_text_button_caption_by_id(g.w.startStopButton, caption);
        updateTextFontTypeByTag(LITE_BOX(g.w.startStopButton), caption);
    }
    if (g.confirm.cancelButton != nullptr) {
        vek_lite_set_text_button_caption_by_id(g.confirm.cancelButton, kCancelTag);
    }
    // The checkbox needs both a connection and at least one active departure timer, because its
    // setting is sent as part of a departure timer message.
    const bool checkable = inRange && anyActive;
    setStartStopEnabled(inRange);
    if (inRange && !anyActive) {
        UI_LOG_INFO("[%s][%d]:Precondition couldn't be used");
    }
    enableButton(g.w.checkboxButton, checkable);
    climateSetColour(g.w.climatizeLabel, checkable ? PALETTE_WHITE : PALETTE_GREY);
    // The grey tick appears only for a setting that is on but cannot be changed now; a setting
    // that is off has the same picture either way.
    const char* check = g.climatizeSetting != 0 ? (checkable ? kCheckActive : kCheckActiveGrey) : kCheckInactive;
    loadImage(g.w.checkboxImage, check);
    paintChargeModeRow(inRange);
    layoutConfirmOverlay();
    // Has to follow the enabling by range above, since it can only take the permission away: in
    // range with power state 7 the button is enabled first and then disabled here.
    if (startBlockedByPowerState() || climatiseNowAllowed() != 1) {
        setStartStopEnabled(false);
    }
    updateDepartureText();
}

void readAirConditionState()
{
    g.isAirConditionOn = util_is_ac_on() ? 1 : 0;
    const uint32_t status = climateStatus();
    if (status == 0 || status == 8) {
        setPreconditionShown(1);
    }
}

// --- Dump -------------------------------------------------------------------

void hero42DumpContent()
{
    // The named object lives until the function returns and so spans all the dump calls; an
    // unnamed one would be destroyed at the end of this statement.
    const PageDumpLock dumping = pageDumpStart();
    pageDumpImage(&page, g.w.clockImage);
    pageDumpImage(&page, g.w.checkboxImage);
    pageDumpImage(&page, g.confirm.background);
    pageDumpImage(&page, g.w.background);
    pageDumpLabel(&page, g.w.nextDepartureLabel);
    pageDumpLabel(&page, g.w.departureTimeLabel);
    pageDumpLabel(&page, g.w.climatizeLabel);
    pageDumpLabel(&page, g.confirm.primary);
    pageDumpLabel(&page, g.confirm.secondary);
    pageDumpLabel(&page, g.w.title);
    pageDumpTextButtonFace(&page, g.w.startStopButton);
    climateDumpConfirmFaces(&page, &g.confirm);
    pageDumpButton(&page, g.w.departureTimeButton, "departureTimeButton");
    pageDumpButton(&page, g.w.checkboxButton, "checkboxButton");
    pageDumpTextButton(&page, g.w.startStopButton, "Start_Stop_Button");
    pageDumpTextButton(&page, g.confirm.confirmButton, "confirmButton");
    pageDumpTextButton(&page, g.confirm.cancelButton, "cancelButton");
    pageDumpImage(&page, g.w.chargeModeImage);
    pageDumpLabel(&page, g.w.chargeModeTitle);
    pageDumpLabel(&page, g.w.chargeModeLabel);
    pageDumpButton(&page, g.w.chargeModeButton, "chargeModeButton");
}

// --- Requests ---------------------------------------------------------------

void requestAirCondition(uint8_t on)
{
    // A request for the state already recorded sends nothing. The recorded state is switched at
    // once, ahead of the vehicle's answer, and the next refresh replaces it with the real one.
    if (on == g.isAirConditionOn) {
        return;
    }
    g.isAirConditionOn = on;
    setPreconditionShown(0);
    set_ventilation(on != 0);
}

void onStartStopPressed(LiteTextButton*, void*)
{
    // A finger that is scrolling the list can end on a button, so presses during a drag are
    // ignored here and in the row handlers.
    if (g.listDrag.dragging) {
        return;
    }
    layoutConfirmOverlay();
    climateConfirmShow(&g.confirm, true);
    redrawPage();
}

void onConfirmPressed(LiteTextButton*, void*)
{
    // Read before requestAirCondition flips the flag. With the flag at 1, stop is true, the code
    // is 19 and the request is 0; reading it afterwards would select the start code for a stop.
    const bool stop = g.isAirConditionOn != 0;
    const int code = stop ? WAITING_CLIMATIZE_STOP : WAITING_CLIMATIZE_START;
    // Set before the answer window opens, because the timer's own thread clears this flag and a
    // later store could undo that.
    g.acRequestPending.store(1);
    requestAirCondition(stop ? 0 : 1);
    g.eCurStatus = code;
    startWaitingPage(code);
    climateOpenAnswerWindow(&g.answerTimer, &g.acRequestPending);
    startClimateFeedbackActivety(0);
    // Forgets the error of the previous request, so that a refusal of this one is judged afresh.
    g.lastErrorCode = 0;
    climateConfirmShow(&g.confirm, false);
}

// Departure timer 1 goes again with the new climatisation-at-departure
// setting: the message carries the setting and the charge mode in its first
// byte, whichever timer fires next.
void onClimatizeCheckboxPressed(LiteButton*, void*)
{
    if (g.listDrag.dragging) {
        return;
    }
    timerResultIgnored = 0;
    if (!anyDepartureTimerActive()) {
        UI_LOG_INFO("[%s][%d]:We shouldn't end up here, timer inactive");
        return;
    }
    // The new setting is kept as the requested value, and onClima compares the vehicle's report
    // with it. The picture changes at once, without waiting for the answer.
    g.climatizeSetting = g.climatizeSetting != 0 ? 0 : 1;
    const int code = g.climatizeSetting != 0 ? kDepartureOn : kDepartureOff;
    loadImage(g.w.checkboxImage, g.climatizeSetting != 0 ? kCheckActive : kCheckInactive);
    // Recorded before the message goes out, so that an answer finds the request it belongs to.
    g.eCurStatus = code;
    startWaitingPage(code);
    startClimateFeedbackActivety(0);
    climateSendDepartureTimer(g.climatizeSetting, static_cast<uint8_t>(chargeModeSelected()), acPHEVTimer1,
                              kDepartureTimer1Id);
}

void onDepartureTimePressed(LiteButton*, void*)
{
    if (g.listDrag.dragging) {
        return;
    }
    fadeInSubhero(&gUiCtl, UI_STATE_HYBRID_TIMER_OVERVIEW);
    // Leaving for the timer overview ends the wait for a start or stop, so a later answer is not
    // reported as a refusal on its account.
    g.acRequestPending.store(0);
}

void onChargeModePressed(LiteButton*, void*)
{
    if (g.listDrag.dragging) {
        return;
    }
    fadeInSubhero(&gUiCtl, UI_STATE_HYBRID_CHARGE_MODE);
}

// --- Judging the vehicle's answer -------------------------------------------

bool climateRunning()
{
    // Any one of the three counts as running, so a stop is complete only when cooling, heating and
    // ventilation are all off.
    return is_cooling_on() || is_heating_on() || is_ventilation_on();
}

// A start or stop not yet visible in power states 2 to 5 is asked for again:
// true while it stays pending.
bool askAgainForStartStop(bool done)
{
    if (!done && climate_power_state_may_follow()) {
        requestVehicleData(UR_CLIMA);
        return true;
    }
    return false;
}

// Judges one answer in two stages. With a code in eCurStatus it queues the matching result and
// clears the code; without one, it looks only for a refusal inside the open answer window.
void handleClimateStatus()
{
    const bool ok = climate_request_accepted();
    if (g.eCurStatus != 0) {
        bool autoHide = false;
        switch (g.eCurStatus) {
        case WAITING_CLIMATIZE_START:
        case WAITING_CLIMATIZE_STOP: {
            const bool start = g.eCurStatus == WAITING_CLIMATIZE_START;
            const bool done = start ? climateRunning() : !climateRunning();
            // Tested before the climate state, so a refused request shows the error even if the
            // vehicle happens to be in the wanted state already.
            if (!ok) {
                enqueueResult(showStartError, 1, kClimateResultDelayMs);
                break;
            }
            if (askAgainForStartStop(done)) {
                // Returns with eCurStatus still set, so the answer to the repeated request is
                // judged by this same branch.
                return;
            }
            enqueueResult(start ? showStartSuccess : showStopSuccess, 1, kClimateResultDelayMs);
            // The overlay closes by itself only if the climate state already matches the request;
            // otherwise the success text stays until something else closes it.
            autoHide = done;
            break;
        }
        case kDepartureOn:
        case kDepartureOff:
            // The flag is cleared by a checkbox press and set again by event 39, after which no
            // success text is queued.
            if (timerResultIgnored != 1) {
                enqueueResult(g.eCurStatus == kDepartureOn ? ShowDepartureActive : ShowDepartureDeActive, 0, kClimateResultDelayMs);
                enqueueResult(stopHero42Overlay, 0, kClimateCloseDelayMs);
            }
            break;
        default:
            break;
        }
        if (autoHide) {
            enqueueResult(stopHero42Overlay, 0, kClimateCloseDelayMs);
        }
        // The request is settled. Further answers while acRequestPending is still set go to the
        // refusal check below.
        g.eCurStatus = 0;
        return;
    }
    // A refusal is reported only with a request pending, an unaccepted answer, and either this
    // page or the waiting page in front. With the page covered by the waiting page, the second
    // test still lets it through.
    if (g.acRequestPending.load() == 0 || (page.isAppeared == 0 && checkInFeedbackMode() == 0) || ok) {
        return;
    }
    climateReportRefusal(&g.lastErrorCode, &g.resultTimeoutId);
}

void refreshAndDump()
{
    refreshClimatizeRow();
    redrawPage();
    hero42DumpContent();
}

void onClima(intptr_t)
{
    if (g.eCurStatus != 0 || g.acRequestPending.load() != 0) {
        if (g.eCurStatus == kDepartureOn || g.eCurStatus == kDepartureOff) {
            const uint8_t real = climatiseAtDeparture() == 1 ? 1 : 0;
            UI_LOG_INFO("[%s][%d]:current setting valus:%d, real setting:%d\n", g.climatizeSetting, real);
            // If 1 was requested and the vehicle still reports 0, the data is asked for again
            // until the values match or the time is up. Returning here also skips the refresh,
            // which would replace the requested value with the old one.
            if (real != g.climatizeSetting && showTimeOut() == 0) {
                requestVehicleData(UR_CLIMA);
                return;
            }
        }
        // From here the answer counts as accepted, which ends the repeated asking above.
        enableTimeOut();
        handleClimateStatus();
    }
    // Judging above also runs while the page is covered, but the rows are refreshed only when it
    // is visible and its widgets exist.
    if (page.isAppeared != 0 && page.isInitialised != 0) {
        climateLoadPhevTimers();
        readAirConditionState();
        refreshAndDump();
    }
}

void onRange(intptr_t)
{
    if (page.isInitialised != 0) {
        refreshAndDump();
    }
}

void onConnection(intptr_t)
{
    if (page.isInitialised == 0) {
        return;
    }
    const uint8_t inRange = connected() ? 1 : 0;
    if (inRange != g.lastInRange) {
        g.isAirConditionOn = util_is_ac_on() ? 1 : 0;
    }
    // Remembered so that the next connection message can tell a change of range from a repeat of
    // the same state.
    g.lastInRange = inRange;
    refreshAndDump();
}

void onCoding(intptr_t)
{
    UI_LOG_INFO("[%s][%d]:Get CODING message");
    // Sets the fixed texts and their fonts again; the refresh after it does the same for the
    // captions and the departure time, which depend on the current state.
    reloadHero42Labels();
    refreshClimatizeRow();
    redrawPage();
}

// --- Widgets ----------------------------------------------------------------

LiteButton* newTransparentButton(LiteBox* box, const DFBRectangle& rect, LiteButtonPressFunc press)
{
    LiteButton* button = nullptr;
    if (lite_new_button(box, &rect, nullptr, &button) != DFB_OK) {
        return nullptr;
    }
    lite_on_button_press(button, press, nullptr);
    return button;
}

// A row's two texts: a headline in the title colour over a white value, each
// one line of the row text's width.
void setupRowLabel(LiteLabel* label, const char* tag, int colour)
{
    // The width of 130 together with the limit of one line keeps a long translation from running
    // into the second text of the row.
    vek_setup_label_by_tag_color_width(label, tag, &Colors[colour], kRowTextWidth);
    if (label != nullptr) {
        lite_set_label_max_line(label, 1);
    }
}

simpleListItem_t* newRow(int index)
{
    // Creates the row and records it, but does not put it in the list; createHero42Widgets adds
    // the rows once all are built, in index order.
    simpleListItem_t* item = createSimpleListItemRect(g.w.list, kRowRect.x, kRowRect.y, kRowRect.w, kRowRect.h);
    g.w.listItems[index] = item;
    return item;
}

void buildDepartureRow()
{
    simpleListItem_t* item = newRow(0);
    if (item == nullptr) {
        return;
    }
    g.w.clockImage = vek_lite_new_image(item->box, kRowIconRect, kClockImage);
    g.w.nextDepartureLabel = newLabel(item->box, kRowRect, kTitleFontSize);
    setupRowLabel(g.w.nextDepartureLabel, kNextDepartureTag, PALETTE_BLUE_GREY);
    g.w.departureTimeLabel = newLabel(item->box, kRowRect, kTitleFontSize);
    setupRowLabel(g.w.departureTimeLabel, kNoTimerTag, PALETTE_WHITE);
    g.w.departureTimeButton = newTransparentButton(item->box, kRowRect, onDepartureTimePressed);
}

void buildClimatizeRow()
{
    simpleListItem_t* item = newRow(1);
    if (item == nullptr) {
        return;
    }
    g.w.checkboxImage = vek_lite_new_image(item->box, kCheckImageRect, kCheckInactive);
    g.w.climatizeLabel = newLabel(item->box, kRowRect, kTitleFontSize);
    vek_setup_label_by_tag_color_width(g.w.climatizeLabel, kClimatizeTag, &Colors[PALETTE_WHITE], kClimatizeWidth);
    // Only the 64 by 38 icon area reacts here, whereas the other two rows are touchable over their
    // full 240 by 60.
    g.w.checkboxButton = newTransparentButton(item->box, kRowIconRect, onClimatizeCheckboxPressed);
}

// Laid out as the departure row: its texts take the places of that row's
// two texts.
void buildChargeModeRow()
{
    simpleListItem_t* item = newRow(2);
    if (item == nullptr) {
        return;
    }
    g.w.chargeModeImage = vek_lite_new_image(item->box, kRowIconRect, kPlug);
    g.w.chargeModeTitle = newLabel(item->box, kRowRect, kTitleFontSize);
    setupRowLabel(g.w.chargeModeTitle, kChargeModeTitleTag, PALETTE_BLUE_GREY);
    g.w.chargeModeLabel = newLabel(item->box, kRowRect, kTitleFontSize);
    setupRowLabel(g.w.chargeModeLabel, kChargeNowTag, PALETTE_WHITE);
    // Copies the finished positions from the departure row, so that row has to be built first. If
    // either label is missing, the charge mode text keeps its own position.
    if (g.w.nextDepartureLabel != nullptr && g.w.chargeModeTitle != nullptr) {
        utilSetLiteBox(LITE_BOX(g.w.chargeModeTitle), LITE_BOX(g.w.nextDepartureLabel)->rect.x,
                       LITE_BOX(g.w.nextDepartureLabel)->rect.y, LITE_BOX(g.w.nextDepartureLabel)->rect.w,
                       LITE_BOX(g.w.nextDepartureLabel)->rect.h);
    }
    if (g.w.departureTimeLabel != nullptr && g.w.chargeModeLabel != nullptr) {
        utilSetLiteBox(LITE_BOX(g.w.chargeModeLabel), LITE_BOX(g.w.departureTimeLabel)->rect.x,
                       LITE_BOX(g.w.departureTimeLabel)->rect.y, LITE_BOX(g.w.departureTimeLabel)->rect.w,
                       LITE_BOX(g.w.departureTimeLabel)->rect.h);
    }
    g.w.chargeModeButton = newTransparentButton(item->box, kRowRect, onChargeModePressed);
}

// The start/stop button makes way for the confirmation.
void makeWayForConfirmation(bool shown)
{
    setVisible(LITE_BOX(g.w.startStopButton), !shown);
}

// The confirm caption is chosen when the confirmation is laid out.
const ClimateConfirmLook kConfirmLook{&hero42Act, {20, 0, 200, 64},  true, {0, 180, 240, 61}, {0, 235, 240, 61},
                                      nullptr,    kStartTag,         true, onConfirmPressed,   makeWayForConfirmation};

void createHero42Widgets(activity_t* activity)
{
    LiteBox* box = activity->window->box;
    add_hero_title_seperator(activity, 0, false);
    g.w.background = vek_lite_new_image(box, kScreenRect, kSubheroBackground);
    g.w.title = newLabel(box, kScreenRect, kTitleFontSize);
    setup_label_by_tag_color(g.w.title, kTitleTag, &Colors[PALETTE_BLUE_GREY]);
    g.w.separator = vek_lite_new_image(box, kSeparatorRect, kSeparator);

    g.w.list = createSimpleList(box, kListRect.x, kListRect.y, kListRect.w, kListRect.h);
    if (g.w.list != nullptr) {
        buildDepartureRow();
        buildClimatizeRow();
        buildChargeModeRow();
        // A row that could not be created is skipped and the others are still added.
        for (simpleListItem_t* item : g.w.listItems) {
            if (item != nullptr) {
                addSimpleListItem(g.w.list, item);
            }
        }
        // The three pieces of the scroll bar adjoin: heights 4, 16 and 4 cover 0 to 24 at x 226,
        // within the list's width of 240.
        DFBRectangle rects[3] = {{226, 0, 4, 4}, {226, 4, 4, 16}, {226, 20, 4, 4}};
        setSimpleListScrollBar(g.w.list, kScrollBar, rects);
    }

    g.w.startStopButton = newTextButton(box, kStartStopRect, kButton, kButtonPressed);
    if (g.w.startStopButton != nullptr) {
        vek_lite_set_text_button_image(g.w.startStopButton, LITE_BS_DISABLED, kCancelButton);
        vek_lite_set_text_button_image(g.w.startStopButton, LITE_BS_NORMAL, kButton);
        vek_lite_set_text_button_caption_by_id(g.w.startStopButton, kStartCaptionTag);
        updateTextFontTypeByTag(LITE_BOX(g.w.startStopButton), kStartCaptionTag);
        lite_on_text_button_press(g.w.startStopButton, onStartStopPressed, nullptr);
    }

    climateConfirmBuild(&g.confirm, &kConfirmLook, box);
    // The timer has to be set up before onConfirmPressed can open an answer window with it.
    timer_setup(&g.answerTimer);
}

// --- Activity callbacks -----------------------------------------------------

int hero_event_notify(void*, uint32_t type, uint32_t action, intptr_t argument)
{
    return pageHandleEvent(&page, type, action, argument);
}

int hero42OnCreate(int, activity_t* activity)
{
    if (onCreateSanityCheck(activity) != 0) {
        return 1;
    }
    // Gives each timer record its id before the page first loads or sends timers.
    for (const ClimatePhevTimer& t : kClimatePhevTimers) {
        t.record->id = t.id;
    }
    return pageCreateBuiltOnAppear(&page, activity);
}

void appear()
{
    // Comes first, so that a result queued during an earlier showing cannot turn up on the fresh
    // page; clearing eCurStatus likewise drops the awaited request.
    climateDropQueuedResult(&g.resultTimeoutId);
    g.eCurStatus = 0;
    reloadHero42Labels();
    // The timers must be loaded before refreshClimatizeRow, which takes both the checkbox state
    // and the departure text from them.
    climateLoadPhevTimers();
    readAirConditionState();
    refreshClimatizeRow();
    climateConfirmShow(&g.confirm, false);
}

void hero42WillAppear(activity_t* activity)
{
    // Hands over both steps: createHero42Widgets to build the widgets and appear to fill them with
    // current values.
    climatePageWillAppear(&page, activity, createHero42Widgets, appear, kRkeActions);
}

void hero42OnStart(activity_t*)
{
    hero42DumpContent();
}

void hero42OnStop(activity_t*)
{
    climateListPageStopped(&page, g.w.list);
}

void hero42OnExit(activity_t*)
{
    pageUnregister(&page);
}

int hero42OnEvent(int id, void*)
{
    // Each entry pairs an event id with a result code and its success flag: event 36 shows code 18
    // as a success, event 38 code 25 as an error. The helpers are tried in order, and the first
    // that takes the event ends the handling.
    if (climateShowWaitingResult({{36, WAITING_CLIMATIZE_START_DONE, 1},
                                  {37, WAITING_CLIMATIZE_STOP_DONE, 1},
                                  {38, WAITING_TIMER_ERROR, 0},
                                  {42, kDepartureOnDone, 1},
                                  {43, kDepartureOffDone, 1}},
                                 id) ||
        climateCloseWaiting(id, &g.eCurStatus) ||
        climateConfirmPageEvent(id, &g.confirm, g.w.startStopButton, &g.acRequestPending)) {
        return 0;
    }
    // Gives up waiting: a climatise-at-departure answer that comes later shows no success text,
    // and no request is awaited any more.
    if (id == 39) {
        timerResultIgnored = 1;
        g.eCurStatus = 0;
    }
    return 0;
}

void hero42OnMouse(int action, int, int)
{
    // While the confirmation covers the touch area the list must not scroll beneath it, and
    // without a list there is nothing to drag.
    if (g.w.list == nullptr || climateConfirmCoversTouch(&g.confirm)) {
        return;
    }
    listDragOnMouse(g.w.list, &g.listDrag, action);
}

}  // namespace

int initHero42Act(activity_t* activity)
{
    // The callbacks are matched by position, so their order here has to stay as it is.
    return pageInit(activity, prepareSubheroActivity,
                    {hero42OnCreate, hero42WillAppear, hero42OnStart, hero42OnStop, hero42OnExit, hero42OnEvent,
                     hero42OnMouse});
}
