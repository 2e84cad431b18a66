// The climate detail page: the climate timers, and climatisation started or stopped after a confirmation.
#include "climate_detail.h"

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
#include "pages.h"
#include "palette.h"
#include "simple_list.h"
#include "state.h"
#include "time_format.h"
#include "ui_log.h"
#include "ui_timer.h"
#include "vehicle_predicates.h"
#include "widget_ops.h"

#include <lite/box.h>
#include <lite/button.h>
#include <lite/event_loop.h>
#include <lite/image.h>
#include <lite/label.h>
#include <lite/text_button.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <atomic>

// Builds and drives the page that lists three climate timers and starts or stops climatisation. A
// check box or the confirmed start button sends a request, notes the awaited outcome in
// g.eCurStatus and opens the waiting page. onClima then asks timerAnswerPending whether the answer
// fits, and judgeResult queues what to show and clears the status. A start or stop also sets
// g.acRequestPending, so that a refusal can still be reported once the status is cleared.
// refreshRows and statusRefresh repaint from the timer records, the connection, the power state
// and g_ac_switch, and keep no drawing state of their own.
activity_t hero41Act;

namespace {

using namespace climate_images;

using climate_widgets::newTextButton;
using climate_widgets::newLabel;


constexpr const char* kTitleTag = "LS_AC_LABEL_SUBHERO_CLIMATE";
constexpr const char* kAdditionalTag = "LS_AC_LABEL_ADDITIONAL";
constexpr const char* kStartNowTag = "LS_AC_LABEL_STARTNOW_BUTTON";
constexpr const char* kStopTag = "LS_AC_LABEL_STOP_BUTTON";
constexpr const char* kCancelTag = "LS_AC_LABEL_CANCEL_BUTTON";
constexpr const char* kStartTag = "LS_AC_LABEL_START_BUTTON";
constexpr const char* kWeekdayFontTag = "LS_AC_LABEL_WEEK_MON";

const DFBRectangle kScreenRect{0, 0, 240, 320};
const DFBRectangle kListRect{0, 66, 240, 154};
// Three rows of 72 pixels make 216, more than the 154 of kListRect, so the list has to scroll.
const DFBRectangle kRowRect{0, 0, 240, 72};
const DFBRectangle kRowSeparatorRect{0, 69, 240, 3};
const DFBRectangle kStartNowRect{0, 222, 240, 61};
constexpr int kTitleFontSize = 20;
constexpr int kSeparatorY = 63;
// Language positions count from another origin than the button's caption: setStartCaption
// subtracts these two offsets.
constexpr int kCaptionDx = 81;
constexpr int kCaptionDy = 68;
// In microseconds: 0.3 s, slept on the calling thread before a request goes out.
constexpr useconds_t kSendDelayUs = 300000;

// Indexes both kRows and Widgets::rows, and build adds the list items in this order, so the enum,
// the table and the list must change together.
enum { ROW_ADDITIONAL, ROW_TIMER1, ROW_TIMER2, ROW_COUNT };

// Ties a row to its timer record, to the id used in requests and answers, and to the names its two
// buttons carry in the page dump.
struct TimerRow {
    ClimateTimer* record;
    uint32_t id;
    const char* buttonName;
    const char* checkboxName;
};

// The ids must agree with judgeResult, which maps 4 to ac_timer1, 5 to ac_timer2 and the remaining
// case to ac_timer4.
constexpr TimerRow kRows[ROW_COUNT] = {
    {&ac_timer4, 7, "timer3Button", "checkbox3"},
    {&ac_timer1, 4, "timer1Button", "checkbox1"},
    {&ac_timer2, 5, "timer2Button", "checkbox2"},
};

// The separator is created for the additional row alone and stays null in the other two. If the
// list item could not be created, buildRow returns before it fills the rest.
struct RowWidgets {
    simpleListItem_t* item;
    LiteImage* checkImage;
    LiteButton* checkButton;
    LiteLabel* time;
    LiteLabel* amPm;
    LiteLabel* weekday;
    LiteButton* rowButton;
    LiteImage* separator;
};

struct Widgets {
    LiteImage* background;
    LiteLabel* title;
    LiteImage* titleSeparator;
    simpleList_t* list;
    RowWidgets rows[ROW_COUNT];
    LiteImage* cover;
    LiteTextButton* startButton;
};

// State that outlives a single callback. eCurStatus and acRequestPending overlap on purpose: the
// first ends with the first judged answer, the second stays set until the answer window closes or
// a row is opened.
struct DetailPage {
    // Zero while no outcome is awaited, otherwise the WAITING_ code of the request just sent;
    // judgeResult picks its branch by it.
    int32_t eCurStatus = 0;
    // Id of the timer whose check box was pressed last; 255 matches no row.
    uint32_t changingTimerId = 255;
    // While 1, judgeResult queues no result for a timer change. onCheckbox clears it before
    // sending and event 39 sets it again.
    uint8_t timerResultIgnored = 1;
    // Cleared by the answer timer's own thread.
    std::atomic<uint8_t> acRequestPending{0};
    ui_timer_t answerTimer{};
    int resultTimeoutId = -1;
    // Reset with each start or stop and handed to climateReportRefusal by address, so that code
    // can carry over from one answer to the next.
    int32_t lastErrorCode = 0;
    ListDrag listDrag{};
    Widgets w{};
    ClimateConfirm confirm{};
};

DetailPage g;

int hero_event_notify(void*, uint32_t type, uint32_t action, intptr_t argument);
void onClima(intptr_t);
void onRange(intptr_t);
void onCoding(intptr_t);
void onConnection(intptr_t);

// Has to contain each UR_ bit that kHandlers lists for EC_RKE. willAppear passes the same mask on.
constexpr uint32_t kRkeActions = UR_CODING | UR_RANGE | UR_CLIMA;
const PageRegistration kRegistrations[] = {{EC_RKE, kRkeActions}, {EC_CONNECTION, 1}};
// Results are judged also while the waiting page covers the page: every
// handler checks its own condition.
const PageHandler kHandlers[] = {
    {EC_RKE, UR_CLIMA, PAGE_ALWAYS, onClima},
    {EC_RKE, UR_RANGE, PAGE_ALWAYS, onRange},
    {EC_RKE, UR_CODING, PAGE_ALWAYS, onCoding},
    {EC_CONNECTION, 1, PAGE_ALWAYS, onConnection},
};
// Takes the address of hero_event_notify, which is why that function and the handlers are declared
// further up.
PageBase page = makePageBase("Hero41", kRegistrations, kHandlers, hero_event_notify);

void loadTimers()
{
    for (const TimerRow& row : kRows) {
        load_climate_timer(row.record, row.id);
    }
}

// Queues result to run after ms milliseconds and stores the timeout's id in g.resultTimeoutId,
// through which appear can drop it.
void enqueueResult(LiteTimeoutFunc result, int ms)
{
    lite_enqueue_window_timeout(ms, result, 0, &g.resultTimeoutId);
}

// --- Timer rows -------------------------------------------------------------

void setTimeTexts(const RowWidgets& r, const ClimateTimer& t)
{
    char text[16];
    // An invalid timer has no time to show; the AM/PM label is emptied too, or it would keep the
    // text of an earlier valid time.
    if (t.invalid != 0) {
        vek_lite_set_label_text_by_str(r.time, "--:--");
        vek_lite_set_label_text_by_str(r.amPm, "");
        return;
    }
    int hour = t.hour;
    if (twelveHour()) {
        const hour12_t h12 = convertHourTo12h(t.hour);
        hour = h12.hour;
        vek_lite_set_label_text_by_id(r.amPm, h12.pm != 0 ? "LS_AC_LABEL_TIMEOVERVIEW_PM" : "LS_AC_LABEL_TIMEOVERVIEW_AM");
    } else {
        vek_lite_set_label_text_by_str(r.amPm, "");
    }
    // Two digits each: hour 7 and minute 5 give "07:05", in 12-hour mode as well.
    snprintf(text, sizeof text, "%02d:%02d", hour, static_cast<int>(t.minute));
    vek_lite_set_label_text_by_str(r.time, text);
}

// Shows "once" for no day, "daily" for all seven and a list of day names otherwise. The text is
// also kept in a local buffer, because align_info_timer needs the string itself to place the label
// beside the time.
void setWeekdayText(const RowWidgets& r, const ClimateTimer& t)
{
    const uint8_t mask = climate_timer_weekday_mask(&t);
    char text[64] = "";
    // 0x7F has seven bits set, one for each day. With these two masks the validity decides whether
    // the label shows anything; a mask in between is listed even for an invalid timer.
    if (mask == 0x7F || mask == 0) {
        if (t.invalid == 0) {
            vek_lite_set_label_text_by_id(r.weekday, mask == 0 ? "LS_AC_LABEL_SPEC_ONCE" : "LS_AC_LABEL_SPEC_DAILY");
        } else {
            vek_lite_set_label_text_by_str(r.weekday, "");
        }
        snprintf(text, sizeof text, "%s", get_lang_str_by_tag(mask == 0 ? "LS_AC_LABEL_SPEC_ONCE" : "LS_AC_LABEL_SPEC_DAILY"));
    } else {
        climate_weekday_list(&t, text, sizeof text);
        vek_lite_set_label_text_by_str(r.weekday, text);
    }
    if (r.weekday != nullptr && r.time != nullptr) {
        align_info_timer(text, r.weekday, LITE_BOX(r.time));
    }
}

// While the additional timer is active, the two regular timers are locked; refreshRows and
// statusRefresh both apply this rule.
bool additionalActive()
{
    return ac_timer4.active != 0;
}

// Check box picture and label colours of a row; locked rows are greyed.
void paintRow(int i, bool locked)
{
    const RowWidgets& r = g.w.rows[i];
    const ClimateTimer& t = *kRows[i].record;
    // Only the active check mark has a grey variant. An inactive box looks the same when locked,
    // so there the label colours and the disabled buttons show the lock.
    const char* check = t.active != 0 ? (locked ? kCheckActiveGrey : kCheckActive) : kCheckInactive;
    if (r.checkImage != nullptr) {
        vek_lite_load_image(r.checkImage, check);
    }
    climateSetColour(r.time, locked ? PALETTE_GREY : PALETTE_WHITE);
    climateSetColour(r.amPm, locked ? PALETTE_GREY : PALETTE_WHITE);
    climateSetColour(r.weekday, locked ? PALETTE_GREY : PALETTE_BLUE_GREY);
    enableButton(r.checkButton, locked ? 0 : 1);
    enableButton(r.rowButton, locked ? 0 : 1);
}

// Reloads the records before anything is drawn from them. The loop leaves out the additional row
// because its weekday label holds a fixed caption, set by buildRow and retext; only its time is
// refreshed.
void refreshRows()
{
    loadTimers();
    for (int i = ROW_TIMER1; i < ROW_COUNT; ++i) {
        setTimeTexts(g.w.rows[i], *kRows[i].record);
        setWeekdayText(g.w.rows[i], *kRows[i].record);
    }
    setTimeTexts(g.w.rows[ROW_ADDITIONAL], ac_timer4);
    const bool lock = additionalActive();
    paintRow(ROW_ADDITIONAL, false);
    paintRow(ROW_TIMER1, lock);
    paintRow(ROW_TIMER2, lock);
}

// --- Status -----------------------------------------------------------------

void setStartCaption(const char* tag)
{
    LiteTextButton* b = g.w.startButton;
    if (b == nullptr) {
        return;
    }
    // Caption, font and position go together, since each language can place a tag differently. A
    // tag at x 100 and y 90 lands at 19 and 22 inside the button.
    vek_lite_set_text_button_caption_by_id(b, tag);
    updateTextFontTypeByTag(LITE_BOX(b), tag);
    lite_set_text_button_font_position(b, get_lang_Xpos_by_tag(tag) - kCaptionDx, get_lang_Ypos_by_tag(tag) - kCaptionDy,
                                       1);
}

void setStartEnabled(bool enabled)
{
    if (g.w.startButton != nullptr) {
        lite_enable_text_button(g.w.startButton, enabled ? 1 : 0);
        lite_set_text_button_color(g.w.startButton, &Colors[enabled ? PALETTE_WHITE : PALETTE_GREY]);
    }
}

// In these power states statusRefresh shows the cover and disables the start button even with a
// connection. 9 and 11 are not among them, so the test cannot become a range.
bool coveredByPowerState()
{
    const uint32_t stPwf = powerState();
    return stPwf == 7 || stPwf == 8 || stPwf == 10 || stPwf == 12;
}

// Brings the cover, the row locks and the start button in line with the current state. The inner
// block bounds the time the climate switch lock is held; the confirm button is reset after it is
// released.
void statusRefresh()
{
    {
        const ClimateSwitchLock held;
        if (!connected()) {
            setVisible(LITE_BOX(g.w.cover), 1);
            setStartEnabled(false);
            setStartCaption(kStartNowTag);
            // Without a connection the additional row is locked as well, unlike in the connected
            // case, where it stays usable so that the lock it puts on the other two can be lifted.
            for (int i = 0; i < ROW_COUNT; ++i) {
                paintRow(i, true);
            }
        } else {
            setVisible(LITE_BOX(g.w.cover), 0);
            const bool lock = additionalActive();
            paintRow(ROW_ADDITIONAL, false);
            paintRow(ROW_TIMER1, lock);
            paintRow(ROW_TIMER2, lock);
            // A request is still open at the vehicle: the button is disabled, and g_ac_on follows
            // the reported state so that the caption below matches it.
            if (g_ac_switch.g_waiting_vehicle != 0) {
                setStartEnabled(false);
                g_ac_switch.g_ac_on = util_is_ac_on() ? 1 : 0;
            } else {
                setStartEnabled(true);
            }
            setStartCaption(g_ac_switch.g_ac_on != 0 ? kStopTag : kStartNowTag);
        }
        // Comes last on purpose: it overrides the button and cover settings made above for a
        // connected vehicle.
        if (coveredByPowerState()) {
            setVisible(LITE_BOX(g.w.cover), 1);
            setStartEnabled(false);
        }
    }
    if (g.confirm.confirmButton != nullptr) {
        lite_set_text_button_state(g.confirm.confirmButton, LITE_BS_NORMAL);
    }
}

void redrawPage()
{
    climateRedraw(&hero41Act);
}

// --- Dump -------------------------------------------------------------------

void dump()
{
    // Kept in a named local so that it lives until the end of the function and spans all the lines
    // of the dump.
    const PageDumpLock dumping = pageDumpStart();
    pageDumpImage(&page, g.w.background);
    pageDumpImage(&page, g.w.cover);
    for (const RowWidgets& r : g.w.rows) {
        pageDumpImage(&page, r.checkImage);
    }
    pageDumpLabel(&page, g.w.title);
    for (const RowWidgets& r : g.w.rows) {
        pageDumpLabel(&page, r.time);
        pageDumpLabel(&page, r.amPm);
        pageDumpLabel(&page, r.weekday);
    }
    pageDumpLabel(&page, g.confirm.primary);
    pageDumpLabel(&page, g.confirm.secondary);
    pageDumpTextButtonFace(&page, g.w.startButton);
    climateDumpConfirmFaces(&page, &g.confirm);
    pageDumpTextButton(&page, g.confirm.cancelButton, "cancelButton");
    pageDumpTextButton(&page, g.confirm.confirmButton, "confirmcheckButton");
    pageDumpTextButton(&page, g.w.startButton, "startButton");
    // Buttons are written in the order timer 1, timer 2, additional, which differs from the row
    // order used for the images and labels above.
    for (int i : {ROW_TIMER1, ROW_TIMER2, ROW_ADDITIONAL}) {
        pageDumpButton(&page, g.w.rows[i].rowButton, kRows[i].buttonName);
    }
    for (int i : {ROW_TIMER1, ROW_TIMER2, ROW_ADDITIONAL}) {
        pageDumpButton(&page, g.w.rows[i].checkButton, kRows[i].checkboxName);
    }
    for (const ClimateTimer* t : {&ac_timer1, &ac_timer2, &ac_timer4}) {
        climateDumpTimer(&page, *t);
    }
}

// --- Confirmation -----------------------------------------------------------

void onConfirm(LiteTextButton*, void*);

// The separators and the start-now button make way for the overlay.
void makeWayForConfirmation(bool shown)
{
    setVisible(LITE_BOX(g.w.titleSeparator), !shown);
    setVisible(LITE_BOX(g.w.rows[ROW_ADDITIONAL].separator), !shown);
    setVisible(LITE_BOX(g.w.startButton), !shown);
}

const ClimateConfirmLook kConfirmLook{&hero41Act, {20, 0, 200, 64},  true, {0, 189, 240, 61}, {0, 243, 240, 61},
                                      nullptr,    kStartTag,         true, onConfirm,          makeWayForConfirmation};

// Both heights are measured in the stop texts' fonts.
constexpr ClimateConfirmTexts kStartTexts{"LS_AC_LABEL_STARTNOW", "LS_AC_LABEL_STARTNOW_INFO", kStartTag,
                                          kStartTag,              "LS_AC_LABEL_STOP",          "LS_AC_LABEL_STOP_INFO"};
constexpr ClimateConfirmTexts kStopTexts{"LS_AC_LABEL_STOP", "LS_AC_LABEL_STOP_INFO", "LS_AC_LABEL_STOP_BUTTON_CHECK",
                                         kStartTag,          "LS_AC_LABEL_STOP",      "LS_AC_LABEL_STOP_INFO"};

// Chooses the question by the current switch state, so it has to run again whenever g_ac_on or the
// language may have changed.
void layoutConfirmation()
{
    climateConfirmSetTexts(&g.confirm, g_ac_switch.g_ac_on != 0 ? kStopTexts : kStartTexts);
}

// A press that belongs to a list drag is ignored. The texts are chosen before the overlay is
// shown, because the climate may have gone on or off since the last layout.
void onStartNow(LiteTextButton*, void*)
{
    if (g.listDrag.dragging) {
        return;
    }
    layoutConfirmation();
    climateConfirmShow(&g.confirm, true);
    redrawPage();
}

// Sends the opposite of the current switch state. Either branch sets acRequestPending before
// turn_on_ac, so an answer finds it set; the shared tail then opens the answer window, which gets
// the flag's address, and starts the waiting activity whose texts startWaitingPage has already
// laid out.
void onConfirm(LiteTextButton*, void*)
{
    climateConfirmShow(&g.confirm, false);
    if (g_ac_switch.g_ac_on != 0) {
        usleep(kSendDelayUs);
        g.acRequestPending.store(1);
        turn_on_ac(0);
        UI_LOG_INFO("[%s][%d]:Turn off Air Condition");
        g.eCurStatus = WAITING_STOP;
        startWaitingPage(WAITING_STOP);
    } else {
        UI_LOG_INFO("[%s][%d]:Turn on Air Condition");
        g.acRequestPending.store(1);
        usleep(kSendDelayUs);
        turn_on_ac(1);
        g.eCurStatus = WAITING_START;
        startWaitingPage(WAITING_START);
    }
    climateOpenAnswerWindow(&g.answerTimer, &g.acRequestPending);
    startClimateFeedbackActivety(0);
    // Forgets the error of an earlier request, so that a refusal of this one is compared with a
    // clean value.
    g.lastErrorCode = 0;
    statusRefresh();
}

// --- Timer check boxes and rows ---------------------------------------------

int rowOf(void* data)
{
    // Undoes the cast in buildRow, where the row index itself travels as the callback's data
    // pointer; nothing is pointed at.
    return static_cast<int>(reinterpret_cast<intptr_t>(data));
}

// Asks the vehicle to flip the timer. An invalid timer is refused because it has no time to run
// at; its row can still be opened.
void onCheckbox(LiteButton*, void* data)
{
    const int i = rowOf(data);
    const ClimateTimer& t = *kRows[i].record;
    if (g.listDrag.dragging || t.invalid != 0) {
        return;
    }
    g.timerResultIgnored = 0;
    if (i != ROW_ADDITIONAL) {
        g.changingTimerId = kRows[i].id;
    }
    usleep(kSendDelayUs);
    if (i == ROW_ADDITIONAL) {
        g.changingTimerId = kRows[i].id;
    }
    // The last argument is the wanted state, the inverse of the present one: an active timer sends
    // 0 and waits with WAITING_DEACTIVATE. The box is not repainted here but when refreshRows next
    // runs.
    send_timer_info(kRows[i].id, t, t.active != 0 ? 0 : 1);
    g.eCurStatus = t.active != 0 ? WAITING_DEACTIVATE : WAITING_ACTIVATE;
    startWaitingPage(g.eCurStatus);
    startClimateFeedbackActivety(0);
}

// Opens the pages for changing a timer. The id and a copy of the record are put into globals
// before the fade, so the next page finds them when it appears.
void onRow(LiteButton*, void* data)
{
    if (g.listDrag.dragging) {
        return;
    }
    const int i = rowOf(data);
    settingTimerId = kRows[i].id;
    ac_tmptimer = *kRows[i].record;
    // The additional timer goes straight to the wheels, the regular ones through the setting page
    // first.
    if (i == ROW_ADDITIONAL) {
        isAdditionalTimerSetting = 1;
        fadeInSubhero(&gUiCtl, UI_STATE_TIMER_WHEELS);
    } else {
        fadeInSubhero(&gUiCtl, UI_STATE_TIMER_SETTING);
    }
    // Gives up on an earlier start or stop: a late refusal is no longer reported once the user has
    // moved on.
    g.acRequestPending.store(0);
}

// --- Judging the vehicle's answer ---------------------------------------------

void judgeResult()
{
    // Read once, so all the branches below decide on the same answer.
    const bool ok = climate_request_accepted();
    UI_LOG_INFO("[%s][%d]:climate status:%d, current status:%d, st_pwf:%d, util_is_ac_on:%d\n",
                static_cast<int>(climateStatus()), g.eCurStatus, static_cast<int>(powerState()), util_is_ac_on() ? 1 : 0);
    if (g.eCurStatus != 0) {
        bool stpwfError = false;
        switch (g.eCurStatus) {
        case WAITING_START:
        case WAITING_STOP: {
            const bool start = g.eCurStatus == WAITING_START;
            const bool done = start ? util_is_ac_on() : !util_is_ac_on();
            if (!ok) {
                enqueueResult(showStartError, kClimateResultDelayMs);
            } else if (done) {
                enqueueResult(start ? showStartSuccess : showStopSuccess, kClimateResultDelayMs);
            } else if (climate_power_state_may_follow()) {
                // The request was accepted but the climate has not followed yet, and the power
                // state says it still may. Returning here keeps eCurStatus, so the next UR_CLIMA
                // event is judged again.
                requestVehicleData(UR_CLIMA);
                return;
            } else {
                // The success result is queued even here, because showResult on the waiting page
                // checks start and stop anew and picks the warning or the error itself. The flag
                // only keeps the automatic close below from being queued.
                stpwfError = true;
                enqueueResult(start ? showStartSuccess : showStopSuccess, kClimateResultDelayMs);
            }
            break;
        }
        case WAITING_ACTIVATE:
        case WAITING_DEACTIVATE: {
            // After event 39 nothing is queued for a timer change, yet the status is still cleared
            // at the end.
            if (g.timerResultIgnored == 0) {
                const ClimateTimer* record = g.changingTimerId == 4   ? &ac_timer1
                                             : g.changingTimerId == 5 ? &ac_timer2
                                                                      : &ac_timer4;
                const bool correct = isTimeSetCorrect(static_cast<int>(g.changingTimerId), record);
                enqueueResult(correct ? (g.eCurStatus == WAITING_ACTIVATE ? showActiveSuccess : showDeactiveSuccess)
                                      : showActiveError,
                              kClimateResultDelayMs);
                enqueueResult(stopHero41Overlay, kClimateCloseDelayMs);
            }
            break;
        }
        default:
            enqueueResult(showActiveError, kClimateResultDelayMs);
            enqueueResult(stopHero41Overlay, kClimateCloseDelayMs);
            break;
        }
        UI_LOG_INFO("[%s][%d]:Enter: bIsOK:%d, stpwfError:%d", ok ? 1 : 0, stpwfError ? 1 : 0);
        // A start or stop closes by itself only after an accepted request that took effect. A
        // refusal or a power state error is left on screen, since its text has to be read.
        if ((g.eCurStatus == WAITING_START || g.eCurStatus == WAITING_STOP) && ok && !stpwfError) {
            enqueueResult(stopHero41Overlay, kClimateCloseDelayMs);
        }
        g.eCurStatus = 0;
        return;
    }
    // The status is already cleared, so only a start or stop with an open answer window can still
    // bring news: a refusal that arrives late.
    if (g.acRequestPending.load() == 0) {
        return;
    }
    UI_LOG_INFO("[%s][%d]:Enter: bIsOK:%d,isAppeared:%d", ok ? 1 : 0, page.isAppeared);
    // With neither this page nor the waiting page on screen there is nowhere to report a refusal.
    if (page.isAppeared == 0 && checkInFeedbackMode() == 0) {
        return;
    }
    if (!ok && climateReportRefusal(&g.lastErrorCode, &g.resultTimeoutId)) {
        UI_LOG_DEBUG("[%s][%d]:Enter");
    }
}

// A timer answer for another timer, or one that does not yet show the
// change, asks again until the waiting page gives up. true: keep waiting.
bool timerAnswerPending()
{
    if (g.eCurStatus != WAITING_ACTIVATE && g.eCurStatus != WAITING_DEACTIVATE) {
        return false;
    }
    const ClimaTimerStoreEntry* stored = im_clima_timer_by_id(static_cast<int>(g.changingTimerId));
    // Turned into "the store shows the change": for an activation that is active itself, for a
    // deactivation its inverse. An id missing from the store counts as inactive, so it satisfies a
    // deactivation but not an activation.
    uint8_t expected = stored != nullptr ? stored->active : 0;
    if (g.eCurStatus == WAITING_DEACTIVATE) {
        expected = expected != 0 ? 0 : 1;
    }
    const uint32_t answered = updatedClimateTimerId();
    UI_LOG_INFO("[%s][%d]:Current changeing timerID:%d the active result:%d, id_st_tim:%d\n",
                static_cast<int>(g.changingTimerId), expected, static_cast<int>(answered));
    // Example: timer 4 is being activated. An answer for timer 5, or one for 4 that is still
    // inactive, requests the data again, until the timeout flag is set.
    if ((answered != g.changingTimerId || expected != 1) && showTimeOut() == 0) {
        requestVehicleData(UR_CLIMA);
        return true;
    }
    // Setting the flag ends the asking for this request; startWaitingPage clears it for the next
    // one.
    enableTimeOut();
    return false;
}

void logEnter()
{
    UI_LOG_DEBUG("[%s][%d]:Enter, isAppeared:%d", page.isAppeared);
}

// Judging comes first and does not need the page on screen. It therefore works on the records as
// they stand before refreshRows reloads them, and the widgets are touched only when the page is
// built and shown.
void onClima(intptr_t)
{
    logEnter();
    if (g.eCurStatus != 0 || g.acRequestPending.load() != 0) {
        if (!timerAnswerPending()) {
            UI_LOG_INFO("[%s][%d]:UR_CLIMA %s, climate status:%d, eCurStatus:%d\n", __func__,
                        static_cast<int>(climateStatus()), g.eCurStatus);
            judgeResult();
        }
    }
    if (page.isAppeared != 0 && page.isInitialised != 0) {
        refreshRows();
        update_ac_status_from_vehicle();
        statusRefresh();
        redrawPage();
        dump();
    }
}

void onRange(intptr_t)
{
    logEnter();
    if (page.isAppeared != 0 && page.isInitialised != 0) {
        statusRefresh();
        redrawPage();
        dump();
    }
}

// The switch state is updated before statusRefresh, which draws the caption from it.
void onConnection(intptr_t)
{
    logEnter();
    if (page.isAppeared != 0 && page.isInitialised != 0) {
        update_ac_status_by_connection_change();
        statusRefresh();
        redrawPage();
        dump();
    }
}

void retext()
{
    setup_label_by_tag_color(g.w.title, kTitleTag, &Colors[PALETTE_BLUE_GREY]);
    if (g.w.rows[ROW_ADDITIONAL].weekday != nullptr) {
        updateFontTypeByTag(g.w.rows[ROW_ADDITIONAL].weekday, kWeekdayFontTag);
        vek_lite_set_label_text_by_id(g.w.rows[ROW_ADDITIONAL].weekday, kAdditionalTag);
    }
    updateTextFontTypeByTag(LITE_BOX(g.w.startButton), kStartNowTag);
    updateTextFontTypeByTag(LITE_BOX(g.confirm.cancelButton), kCancelTag);
    updateTextFontTypeByTag(LITE_BOX(g.confirm.confirmButton), kStartTag);
    for (RowWidgets& r : g.w.rows) {
        if (r.amPm != nullptr) {
            updateFontTypeByTag(r.amPm, "LS_AC_LABEL_TIMEOVERVIEW_PM");
        }
        if (r.time != nullptr) {
            updateFontTypeByTag(r.time, "LS_AC_LABEL_SETTIMER_NUM");
        }
        if (r.weekday != nullptr) {
            updateFontTypeByTag(r.weekday, kWeekdayFontTag);
        }
    }
    if (g.confirm.cancelButton != nullptr) {
        vek_lite_set_text_button_caption_by_id(g.confirm.cancelButton, kCancelTag);
    }
    // Runs after the new fonts are set, because the confirmation is measured in them.
    layoutConfirmation();
}

void onCoding(intptr_t)
{
    logEnter();
    // Needs only a built page, not a visible one, so a language change made elsewhere is already
    // in place when the page returns.
    if (page.isInitialised != 0) {
        retext();
        refreshRows();
        statusRefresh();
        redrawPage();
    }
}

// --- Widgets ----------------------------------------------------------------

void buildRow(int i)
{
    // Creates one list item and wires its buttons with the row index. The item joins the list
    // last, once its contents exist.
    RowWidgets& r = g.w.rows[i];
    r.item = createSimpleListItemRect(g.w.list, kRowRect.x, kRowRect.y, kRowRect.w, kRowRect.h);
    if (r.item == nullptr) {
        return;
    }
    createTimerGroup(r.item->box, &r.checkImage, &r.checkButton, &r.time, &r.amPm, &r.weekday, &r.rowButton);
    if (r.checkImage != nullptr) {
        vek_lite_load_image(r.checkImage, kCheckInactive);
    }
    void* data = reinterpret_cast<void*>(static_cast<intptr_t>(i));
    if (r.checkButton != nullptr) {
        lite_on_button_press(r.checkButton, onCheckbox, data);
    }
    if (r.rowButton != nullptr) {
        lite_on_button_press(r.rowButton, onRow, data);
    }
    if (i == ROW_ADDITIONAL) {
        vek_lite_set_label_text_by_id(r.weekday, kAdditionalTag);
        r.separator = vek_lite_new_image(r.item->box, kRowSeparatorRect, kSeparator);
    }
    addSimpleListItem(g.w.list, r.item);
}

void build(activity_t* activity)
{
    LiteBox* box = activity->window->box;
    g.w.background = vek_lite_new_image(box, kScreenRect, kSubheroBackground);
    g.w.title = newLabel(box, kScreenRect, kTitleFontSize);
    setup_label_by_tag_color(g.w.title, kTitleTag, &Colors[PALETTE_BLUE_GREY]);
    g.w.titleSeparator = add_hero_title_seperator(activity, kSeparatorY, false);

    g.w.list = createSimpleList(box, kListRect.x, kListRect.y, kListRect.w, kListRect.h);
    if (g.w.list != nullptr) {
        for (int i = 0; i < ROW_COUNT; ++i) {
            buildRow(i);
        }
        // Three stacked pieces, 4, 56 and 4 pixels high, each starting where the one before ends:
        // 64 pixels in all, at x 226.
        DFBRectangle rects[3] = {{226, 0, 4, 4}, {226, 4, 4, 56}, {226, 60, 4, 4}};
        setSimpleListScrollBar(g.w.list, kScrollBar, rects);
    }

    g.w.cover = vek_lite_new_image(box, kStartNowRect, kCancelButton);
    setVisible(LITE_BOX(g.w.cover), 0);
    g.w.startButton = newTextButton(box, kStartNowRect, kButton, kButtonPressed);
    if (g.w.startButton != nullptr) {
        setStartCaption(kStartNowTag);
        lite_on_text_button_press(g.w.startButton, onStartNow, nullptr);
    }

    climateConfirmBuild(&g.confirm, &kConfirmLook, box);
    timer_setup(&g.answerTimer);
}

// --- Activity callbacks -----------------------------------------------------

int hero_event_notify(void*, uint32_t type, uint32_t action, intptr_t argument)
{
    return pageHandleEvent(&page, type, action, argument);
}

int onCreate(int, activity_t* activity)
{
    if (onCreateSanityCheck(activity) != 0) {
        return 1;
    }
    loadTimers();
    return pageCreateBuiltOnAppear(&page, activity);
}

// Puts the page into a known state at each appearance. A queued result is dropped first so that it
// cannot fire into the new visit; layoutConfirmation comes last because it reads the switch state
// updated just before.
void appear()
{
    climateDropQueuedResult(&g.resultTimeoutId);
    settingTimerId = 255;
    g.eCurStatus = 0;
    climateConfirmShow(&g.confirm, false);
    refreshRows();
    update_ac_status_from_vehicle();
    statusRefresh();
    layoutConfirmation();
}

// Building happens here and not in onCreate: build and appear are handed over as callbacks.
void willAppear(activity_t* activity)
{
    climatePageWillAppear(&page, activity, build, appear, kRkeActions);
}

void onStart(activity_t*)
{
    dump();
}

void onStop(activity_t*)
{
    climateConfirmUnpress(&g.confirm);
    climateListPageStopped(&page, g.w.list);
}

void onExit(activity_t*)
{
    pageUnregister(&page);
}

// The helpers are tried in turn and the first that accepts the id ends the search. Ids 38 and 44
// share a code and differ in the last field.
int onEvent(int id, void*)
{
    if (climateShowWaitingResult({{36, WAITING_START_DONE, 1},
                                  {37, WAITING_STOP_DONE, 1},
                                  {38, WAITING_TIMER_ERROR, 0},
                                  {40, WAITING_ACTIVATE_DONE, 1},
                                  {41, WAITING_DEACTIVATE_DONE, 1},
                                  {44, WAITING_TIMER_ERROR, 1}},
                                 id) ||
        climateCloseWaiting(id, &g.eCurStatus) ||
        climateConfirmPageEvent(id, &g.confirm, g.w.startButton, &g.acRequestPending)) {
        return 0;
    }
    // Withdraws the awaited timer change: no later answer is judged for it until another request
    // is sent.
    if (id == 39) {
        g.timerResultIgnored = 1;
        g.eCurStatus = 0;
    }
    return 0;
}

// Keeps the list still beneath an open confirmation. The drag state it maintains is what the press
// handlers test to tell a scroll from a tap.
void onMouse(int action, int, int)
{
    if (g.w.list == nullptr || climateConfirmCoversTouch(&g.confirm)) {
        return;
    }
    listDragOnMouse(g.w.list, &g.listDrag, action);
}

}  // namespace

// Appends each set day with snprintf and puts the comma before all but the first. A null timer
// gives an empty text, a null or zero-sized buffer gives 0 and is left alone.
size_t climate_weekday_list(const ClimateTimer* timer, char* text, size_t size)
{
    static constexpr const char* kDayTags[7] = {
        "LS_AC_LABEL_WEEK_MON", "LS_AC_LABEL_WEEK_TUE", "LS_AC_LABEL_WEEK_WED", "LS_AC_LABEL_WEEK_THU",
        "LS_AC_LABEL_WEEK_FRI", "LS_AC_LABEL_WEEK_SAT", "LS_AC_LABEL_WEEK_SUN",
    };
    if (text == nullptr || size == 0) {
        return 0;
    }
    text[0] = '\0';
    size_t used = 0;
    for (int i = 0; i < 7 && timer != nullptr; ++i) {
        if (timer->weekday[i] == 0) {
            continue;
        }
        const int n = snprintf(text + used, size - used, "%s%s", used > 0 ? ", " : "", get_lang_str_by_tag(kDayTags[i]));
        // snprintf returns the length it wanted, so n reaching the remaining space means a cut.
        // With size 10, "Mon, Tue" uses 8; the next day fits only its comma, and strlen gives the
        // true length 9.
        if (n < 0 || static_cast<size_t>(n) >= size - used) {
            used = strlen(text);
            break;
        }
        used += static_cast<size_t>(n);
    }
    return used;
}

int initHero41Act(activity_t* activity)
{
    return pageInit(activity, prepareHeroActivity, {onCreate, willAppear, onStart, onStop, onExit, onEvent, onMouse});
}
