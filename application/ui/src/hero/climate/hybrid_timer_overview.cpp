// The hybrid timer overview page: the departure timers 1 to 3 and the additional timer 4.
#include "hybrid_timer_overview.h"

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
#include "picture_path.h"
#include "simple_list.h"
#include "ui_log.h"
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
#include <string.h>
#include <unistd.h>

#include <atomic>

activity_t hero422Act;

namespace {

using namespace climate_images;

using climate_widgets::newLabel;

constexpr auto kTimer4Image = picturePath("climate_add_timer_02.png");

constexpr const char* kTitleTag = "LS_AC_LABEL_PHEV_CLIMATE";
constexpr const char* kTimeTag = "LS_AC_LABEL_SETTIMER_NUM";
constexpr const char* kAmTag = "LS_AC_LABEL_TIMEOVERVIEW_AM";
constexpr const char* kPmTag = "LS_AC_LABEL_TIMEOVERVIEW_PM";
constexpr const char* kWeekdayFontTag = "LS_AC_LABEL_WEEK_MON";
constexpr const char* kNextDepartureTag = "LS_AC_LABEL_NEXT_DEPATURE";
constexpr const char* kTimerDeleteTag = "LS_AC_LABEL_TIMER_DELETE";
constexpr const char* kConfirmTag = "LS_AC_LABEL_DELETE_CONFIRM";
constexpr const char* kDeleteTag = "LS_AC_LABEL_DELETE";
constexpr const char* kCancelTag = "LS_AC_LABEL_CANCEL_BUTTON";
constexpr const char* kOnceTag = "LS_AC_LABEL_SPEC_ONCE";
constexpr const char* kDailyTag = "LS_AC_LABEL_SPEC_DAILY";
constexpr const char* kDayTags[7] = {
    "LS_AC_LABEL_WEEK_MON", "LS_AC_LABEL_WEEK_TUE", "LS_AC_LABEL_WEEK_WED", "LS_AC_LABEL_WEEK_THU",
    "LS_AC_LABEL_WEEK_FRI", "LS_AC_LABEL_WEEK_SAT", "LS_AC_LABEL_WEEK_SUN",
};

const DFBRectangle kScreenRect{0, 0, 240, 320};
const DFBRectangle kListRect{0, 67, 240, 222};
const DFBRectangle kRowRect{0, 0, 240, 72};
const DFBRectangle kTimer4RowRect{0, 0, 240, 95};
const DFBRectangle kTimer4ImageRect{0, 29, 64, 38};
const DFBRectangle kTimer4TimeRect{72, 6, 98, 45};
const DFBRectangle kTimer4AmPmRect{174, 6, 45, 45};
const DFBRectangle kNextDepartureRect{72, 41, 147, 30};
const DFBRectangle kTimerDeleteRect{72, 61, 147, 30};
const DFBRectangle kSeparatorRect{0, 63, 240, 3};
const DFBRectangle kListSeparatorRect{0, 0, 240, 3};
constexpr int kTimer4AmPmY = 12;
constexpr int kNextDepartureY = 45;
constexpr int kTimerDeleteY = 65;
constexpr int kTitleFontSize = 18;
constexpr useconds_t kSendDelayUs = 300000;
constexpr size_t kTextSize = 150;
constexpr uint32_t kTimer4Id = 7;
constexpr uint8_t kEveryDay = 0x7F;

// Timers 1 to 3: their record, their widgets' names in the dump.
struct TimerRow {
    ClimateTimer* record;
    uint32_t id;
    const char* checkBoxName;
    const char* setButtonName;
};

constexpr TimerRow kRows[3] = {
    {&acPHEVTimer1, 4, "checkBox1Button", "buttonSetTimer1"},
    {&acPHEVTimer2, 5, "checkBox2Button", "buttonSetTimer2"},
    {&acPHEVTimer3, 6, "checkBox3Button", "buttonSetTimer3"},
};

ClimateTimer* const kStoreOrder[4] = {&acPHEVTimer1, &acPHEVTimer2, &acPHEVTimer3, &acPHEVTimer4};

struct RowWidgets {
    LiteImage* checkImage;
    LiteButton* checkBox;
    LiteButton* setButton;
    LiteLabel* timeLabel;
    LiteLabel* ampmLabel;
    LiteLabel* weekdayLabel;
};

struct Widgets {
    simpleList_t* list;
    simpleListItem_t* listItems[4];
    LiteLabel* title;
    LiteImage* background;
    LiteImage* separator;
    RowWidgets rows[3];
    LiteImage* timer4Image;
    LiteButton* buttonSetTimer4;
    LiteLabel* timer4TimeLabel;
    LiteLabel* timer4AmpmLabel;
    LiteLabel* nextDepartureLabel;
    LiteLabel* timerDeleteLabel;
};

constexpr int kTimer4Item = 3;

struct OverviewPage {
    Widgets w{};
    // The delete confirmation: its text is the primary one, its confirm
    // button deletes.
    ClimateConfirm confirm{};
    ClimateTimer timerBackup{};
    int resultTimeoutId = -1;
    int32_t eCurStatus = 0;
    ListDrag listDrag{};
    // Set on the UI thread, read by the result checks on it too; kept atomic
    // as on the other climate pages, whose flags other threads clear.
    std::atomic<uint8_t> acRequestPending{0};
    uint32_t changingTimerId = 255;
    // The timer-4 row is built into the list.
    uint8_t timer4Listed = 1;
};

OverviewPage g;

int hero_event_notify(void*, uint32_t type, uint32_t action, intptr_t argument);
void onClima(intptr_t);
void onConnection(intptr_t);
void onCoding(intptr_t);

constexpr uint32_t kRequests = UR_CODING | UR_CLIMA;
const PageRegistration kRegistrations[] = {{EC_RKE, kRequests}, {EC_CONNECTION, 1}};
// Answers are judged also while the waiting page covers the page.
const PageHandler kHandlers[] = {
    {EC_RKE, UR_CLIMA, PAGE_ALWAYS, onClima},
    {EC_CONNECTION, 1, PAGE_ALWAYS, onConnection},
    {EC_RKE, UR_CODING, PAGE_ONCE_INITIALISED, onCoding},
};
PageBase page = makePageBase("Hero422", kRegistrations, kHandlers, hero_event_notify);

void redrawPage()
{
    climateRedraw(&hero422Act);
}

void enqueueResult(LiteTimeoutFunc result, int ms)
{
    lite_enqueue_window_timeout(ms, result, 0, &g.resultTimeoutId);
}

// --- Timers -------------------------------------------------------------------

// The four records from the vehicle's store; ids are set once, at creation.
void reloadTimers()
{
    for (int i = 0; i < 4; ++i) {
        const ClimaTimerStoreEntry* stored = im_clima_timer_by_id(4 + i);
        if (stored != nullptr) {
            fillClimateTimerInfo(kStoreOrder[i], stored->mask, static_cast<int>(stored->minute),
                                 static_cast<int>(stored->hour), stored->active);
        }
    }
}

void loadOverviewTimers()
{
    reloadTimers();
    for (int i = 0; i < 4; ++i) {
        kStoreOrder[i]->id = static_cast<uint32_t>(4 + i);
    }
    if (page.isInitialised == 0) {
        return;
    }
    for (int i = 0; i < 3; ++i) {
        if (g.w.rows[i].checkImage != nullptr) {
            vek_lite_load_image(g.w.rows[i].checkImage, kRows[i].record->active != 0 ? kCheckActive : kCheckInactive);
        }
    }
}

void setTimeTexts(LiteLabel* timeLabel, LiteLabel* ampmLabel, const ClimateTimer& t)
{
    if (t.invalid != 0) {
        vek_lite_set_label_text_by_str(timeLabel, "--:--");
        vek_lite_set_label_text_by_str(ampmLabel, "");
        return;
    }
    int hour = t.hour;
    if (!twelveHour()) {
        vek_lite_set_label_text_by_str(ampmLabel, "");
    } else if (hour < 12) {
        vek_lite_set_label_text_by_id(ampmLabel, kAmTag);
        hour = hour == 0 ? 12 : hour;
    } else {
        vek_lite_set_label_text_by_id(ampmLabel, kPmTag);
        hour = hour == 12 ? 12 : hour - 12;
    }
    char text[kTextSize];
    snprintf(text, sizeof text, "%02d:%02d", hour, static_cast<int>(t.minute));
    vek_lite_set_label_text_by_str(timeLabel, text);
}

// Colours, pictures and enabled buttons by range and timer 4; the timer-4
// row enters or leaves the list as timer 4 turns active or inactive.
void refreshTimerRows()
{
    const bool inRange = connected();
    const uint8_t timer4Active = acPHEVTimer4.active != 0 ? 1 : 0;
    if (timer4Active != g.timer4Listed && g.w.list != nullptr) {
        if (timer4Active != 0) {
            insertSimpleListItem(g.w.list, g.w.listItems[kTimer4Item], 0);
        } else {
            removeSimpleListItem(g.w.list, g.w.listItems[kTimer4Item]);
        }
        g.timer4Listed = timer4Active;
    }
    if (timer4Active != 0) {
        enableButton(g.w.buttonSetTimer4, inRange);
        climateSetColour(g.w.timer4TimeLabel, inRange ? PALETTE_WHITE : PALETTE_GREY);
        climateSetColour(g.w.timer4AmpmLabel, inRange ? PALETTE_WHITE : PALETTE_GREY);
        climateSetColour(g.w.nextDepartureLabel, inRange ? PALETTE_BLUE_GREY : PALETTE_GREY);
        climateSetColour(g.w.timerDeleteLabel, inRange ? PALETTE_BLUE_GREY : PALETTE_GREY);
    }
    const bool rowsEnabled = inRange && timer4Active == 0;
    for (int i = 0; i < 3; ++i) {
        const RowWidgets& r = g.w.rows[i];
        enableButton(r.checkBox, rowsEnabled);
        enableButton(r.setButton, rowsEnabled);
        climateSetColour(r.timeLabel, rowsEnabled ? PALETTE_WHITE : PALETTE_GREY);
        climateSetColour(r.ampmLabel, rowsEnabled ? PALETTE_WHITE : PALETTE_GREY);
        climateSetColour(r.weekdayLabel, rowsEnabled ? PALETTE_BLUE_GREY : PALETTE_GREY);
        const char* check = kCheckInactive;
        if (kRows[i].record->active != 0) {
            check = timer4Active != 0 || !inRange ? kCheckActiveGrey : kCheckActive;
        }
        if (r.checkImage != nullptr) {
            vek_lite_load_image(r.checkImage, check);
        }
    }
}

void logTimerUpdate()
{
    const int updated = static_cast<int>(updatedClimateTimerId());
    UI_LOG_DEBUG("[%s][%d]:Update timer1, id_st_tim: %d, st_tim: %d", updated, acPHEVTimer1.active);
    UI_LOG_DEBUG("[%s][%d]:Update timer2, id_st_tim: %d, st_tim: %d", updated, acPHEVTimer2.active);
    UI_LOG_DEBUG("[%s][%d]:Update timer3, id_st_tim: %d, st_tim: %d", updated, acPHEVTimer3.active);
    UI_LOG_DEBUG("[%s][%d]:Update timer4, id_st_tim: %d, st_tim: %d", updated, acPHEVTimer4.active);
}

void updateTimerTexts()
{
    reloadTimers();
    logTimerUpdate();
    for (int i = 0; i < 3; ++i) {
        const RowWidgets& r = g.w.rows[i];
        const ClimateTimer& t = *kRows[i].record;
        char text[kTextSize];
        formatWeekdayText(&t, text, sizeof text);
        vek_lite_set_label_text_by_str(r.weekdayLabel, text);
        if (r.weekdayLabel != nullptr && r.timeLabel != nullptr) {
            align_info_timer(text, r.weekdayLabel, LITE_BOX(r.timeLabel));
        }
        setTimeTexts(r.timeLabel, r.ampmLabel, t);
    }
    setTimeTexts(g.w.timer4TimeLabel, g.w.timer4AmpmLabel, acPHEVTimer4);
    refreshTimerRows();
}

// --- Dump -----------------------------------------------------------------------

void hero422DumpContent()
{
    const PageDumpLock dumping = pageDumpStart();
    pageDumpImage(&page, g.w.background);
    for (const RowWidgets& r : g.w.rows) {
        pageDumpImage(&page, r.checkImage);
    }
    pageDumpImage(&page, g.w.timer4Image);
    pageDumpImage(&page, g.confirm.background);
    pageDumpLabel(&page, g.w.title);
    for (const RowWidgets& r : g.w.rows) {
        pageDumpLabel(&page, r.timeLabel);
        pageDumpLabel(&page, r.ampmLabel);
        pageDumpLabel(&page, r.weekdayLabel);
    }
    pageDumpLabel(&page, g.w.timer4TimeLabel);
    pageDumpLabel(&page, g.w.timer4AmpmLabel);
    pageDumpLabel(&page, g.w.nextDepartureLabel);
    pageDumpLabel(&page, g.w.timerDeleteLabel);
    pageDumpLabel(&page, g.confirm.primary);
    climateDumpConfirmFaces(&page, &g.confirm);
    for (const ClimateTimer* t : kStoreOrder) {
        climateDumpTimer(&page, *t);
    }
    for (int i = 0; i < 3; ++i) {
        pageDumpButton(&page, g.w.rows[i].checkBox, kRows[i].checkBoxName);
        pageDumpButton(&page, g.w.rows[i].setButton, kRows[i].setButtonName);
    }
    pageDumpButton(&page, g.w.buttonSetTimer4, "buttonSetTimer4");
    pageDumpTextButton(&page, g.confirm.confirmButton, "deleteButton");
    pageDumpTextButton(&page, g.confirm.cancelButton, "CancelButton");
}

// --- Labels -------------------------------------------------------------------

void placeTagLabel(LiteLabel* label, const char* tag, int colour, int x, int y)
{
    if (label == nullptr) {
        return;
    }
    vek_lite_set_label_text_by_id(label, tag);
    updateFontTypeByTag(label, tag);
    climateSetColour(label, colour);
    utilSetLiteBoxPosition(LITE_BOX(label), x, y);
}

void setCaption(LiteTextButton* button, const char* tag)
{
    if (button != nullptr) {
        vek_lite_set_text_button_caption_by_id(button, tag);
        updateTextFontTypeByTag(LITE_BOX(button), tag);
    }
}

// Texts and fonts of the current language. The timer-4 row's labels keep
// the range's colour that refreshTimerRows gives them.
void reloadHero422Labels()
{
    setup_label_by_tag_color(g.w.title, kTitleTag, &Colors[PALETTE_BLUE_GREY]);
    const int rowColour = connected() ? PALETTE_BLUE_GREY : PALETTE_GREY;
    placeTagLabel(g.w.timerDeleteLabel, kTimerDeleteTag, rowColour, kTimerDeleteRect.x, kTimerDeleteY);
    placeTagLabel(g.w.nextDepartureLabel, kNextDepartureTag, rowColour, kNextDepartureRect.x, kNextDepartureY);
    climateConfirmSetText(&g.confirm, kConfirmTag);
    setCaption(g.confirm.confirmButton, kDeleteTag);
    setCaption(g.confirm.cancelButton, kCancelTag);
    for (const RowWidgets& r : g.w.rows) {
        if (r.weekdayLabel != nullptr) {
            updateFontTypeByTag(r.weekdayLabel, kWeekdayFontTag);
        }
    }
}

// --- Delete confirmation --------------------------------------------------------

void onDeleteConfirmed(LiteTextButton*, void*);

// The list and the title make way for the confirmation.
void makeWayForConfirmation(bool shown)
{
    if (g.w.list != nullptr) {
        setVisible(g.w.list->box, !shown);
    }
    setVisible(LITE_BOX(g.w.title), !shown);
}

// The buttons stay enabled while hidden, as the dump shows.
const ClimateConfirmLook kConfirmLook{&hero422Act, {20, 76, 200, 124}, false, {0, 189, 240, 61}, {0, 243, 240, 61},
                                      kDeleteTag,  kDeleteTag,         false, onDeleteConfirmed,  makeWayForConfirmation};

// --- Requests -------------------------------------------------------------------

int indexOf(void* data)
{
    return static_cast<int>(reinterpret_cast<intptr_t>(data));
}

void onTimerCheckBoxPressed(LiteButton*, void* data)
{
    const int i = indexOf(data);
    const ClimateTimer& t = *kRows[i].record;
    if (g.listDrag.dragging || t.invalid != 0) {
        return;
    }
    g.acRequestPending.store(1);
    g.changingTimerId = kRows[i].id;
    g.timerBackup = t;
    // The vehicle takes a second request this soon after the tap badly.
    usleep(kSendDelayUs);
    send_timer_info(kRows[i].id, t, t.active != 0 ? 0 : 1);
    g.eCurStatus = t.active != 0 ? WAITING_DEACTIVATE : WAITING_ACTIVATE;
    startWaitingPage(g.eCurStatus);
    startClimateFeedbackActivety(0);
}

void onSetTimerPressed(LiteButton*, void* data)
{
    if (g.listDrag.dragging) {
        return;
    }
    const int i = indexOf(data);
    phevSettingTimerId = kRows[i].id;
    acPHEVCurrent = *kRows[i].record;
    fadeInSubhero(&gUiCtl, UI_STATE_HYBRID_TIMER_SETTING);
}

void onTimer4Pressed(LiteButton*, void*)
{
    if (g.listDrag.dragging) {
        return;
    }
    climateConfirmShow(&g.confirm, true);
    redrawPage();
}

void onDeleteConfirmed(LiteTextButton*, void*)
{
    g.acRequestPending.store(1);
    g.eCurStatus = WAITING_TIMER_DELETE;
    startWaitingPage(WAITING_TIMER_DELETE);
    delete_aditional_timer();
    startClimateFeedbackActivety(0);
}

// --- Judging the vehicle's answer -----------------------------------------------

// Results go out as window time-outs, so they reach the page after the
// waiting page has taken its own share of the update. A delete the vehicle
// has not yet taken stays pending and asks for climate data again.
void handleTimerOverviewStatus()
{
    const bool pending = g.acRequestPending.load() != 0;
    UI_LOG_INFO("[%s][%d]:climate status:%d, current status:%d, st_pwf:%d, util_is_ac_on:%d\n",
                static_cast<int>(climateStatus()), g.eCurStatus, static_cast<int>(powerState()),
                util_is_ac_on() ? 1 : 0);
    switch (g.eCurStatus) {
    case WAITING_ACTIVATE:
    case WAITING_DEACTIVATE:
        if (pending) {
            const bool correct = isTimeSetCorrect(static_cast<int>(g.changingTimerId), &g.timerBackup);
            enqueueResult(!correct                              ? showHero422ActiveError
                          : g.eCurStatus == WAITING_ACTIVATE ? showHero422ActiveSuccess
                                                              : showHero422DeActiveSuccess,
                          kClimateResultDelayMs);
        }
        break;
    case WAITING_TIMER_DELETE: {
        const ClimaTimerStoreEntry* stored = im_clima_timer_by_id(static_cast<int>(kTimer4Id));
        const int active = stored != nullptr ? stored->active : 0;
        UI_LOG_INFO("[%s][%d]:timer4 active:%d", active);
        if (active != 0 && showTimeOut() == 0) {
            requestVehicleData(UR_CLIMA);
            return;
        }
        if (active == 0 && pending) {
            enqueueResult(showHero422DeleteSuccess, kClimateResultDelayMs);
        }
        break;
    }
    default:
        enqueueResult(showHero422ActiveError, kClimateResultDelayMs);
        break;
    }
    if (pending) {
        enqueueResult(hideHero422Overlay, kClimateCloseDelayMs);
    }
    g.eCurStatus = 0;
}

// A switch is answered by an update of the same timer that shows the
// requested state; anything else asks again until the waiting page gives
// up. true: keep waiting.
bool switchAnswerPending()
{
    if (g.eCurStatus != WAITING_ACTIVATE && g.eCurStatus != WAITING_DEACTIVATE) {
        return false;
    }
    const ClimaTimerStoreEntry* stored = im_clima_timer_by_id(static_cast<int>(g.changingTimerId));
    const int active = stored != nullptr ? stored->active : 0;
    const uint32_t updated = updatedClimateTimerId();
    UI_LOG_INFO("[%s][%d]:in hero231 UR_CLIMA %s, eCurStatus:%d, receive update timerID:%d, current changing "
                "timerID:%d, the active result:%d\n",
                "hero_event_notify", g.eCurStatus, static_cast<int>(updated), static_cast<int>(g.changingTimerId),
                active);
    const int wanted = g.eCurStatus == WAITING_ACTIVATE ? 1 : 0;
    if (updated != g.changingTimerId || active != wanted) {
        UI_LOG_INFO("[%s][%d]:Current waiting timerID:%d", static_cast<int>(g.changingTimerId));
        if (showTimeOut() == 0) {
            requestVehicleData(UR_CLIMA);
            return true;
        }
    }
    enableTimeOut();
    return false;
}

void logEnter()
{
    UI_LOG_DEBUG("[%s][%d]:Enter, isAppeared:%d", page.isAppeared);
}

void refreshShown()
{
    if (page.isAppeared != 0 && page.isInitialised != 0) {
        updateTimerTexts();
        redrawPage();
        hero422DumpContent();
    }
}

void onClima(intptr_t)
{
    logEnter();
    if (g.eCurStatus != 0) {
        if (switchAnswerPending()) {
            return;
        }
        handleTimerOverviewStatus();
    }
    refreshShown();
}

void onConnection(intptr_t)
{
    logEnter();
    refreshShown();
}

void onCoding(intptr_t)
{
    logEnter();
    reloadHero422Labels();
    updateTimerTexts();
    redrawPage();
}

// --- Widgets ------------------------------------------------------------------

LiteLabel* newTagLabel(LiteBox* box, const DFBRectangle& rect, const char* tag, int colour)
{
    LiteLabel* label = newLabel(box, rect, get_lang_font_size_by_tag(tag));
    if (label != nullptr) {
        updateFontTypeByTag(label, tag);
        vek_lite_set_label_text_by_id(label, tag);
        climateSetColour(label, colour);
    }
    return label;
}

void buildTimerRow(int i)
{
    RowWidgets& r = g.w.rows[i];
    simpleListItem_t* item = createSimpleListItemRect(g.w.list, kRowRect.x, kRowRect.y, kRowRect.w, kRowRect.h);
    g.w.listItems[i] = item;
    if (item == nullptr) {
        return;
    }
    createTimerGroup(item->box, &r.checkImage, &r.checkBox, &r.timeLabel, &r.ampmLabel, &r.weekdayLabel,
                     &r.setButton);
    if (r.checkImage != nullptr) {
        vek_lite_load_image(r.checkImage, kCheckInactive);
    }
    void* data = reinterpret_cast<void*>(static_cast<intptr_t>(i));
    if (r.checkBox != nullptr) {
        lite_enable_button(r.checkBox, 1);
        lite_on_button_press(r.checkBox, onTimerCheckBoxPressed, data);
    }
    if (r.setButton != nullptr) {
        lite_on_button_press(r.setButton, onSetTimerPressed, data);
    }
}

void buildTimer4Row()
{
    simpleListItem_t* item =
        createSimpleListItemRect(g.w.list, kTimer4RowRect.x, kTimer4RowRect.y, kTimer4RowRect.w, kTimer4RowRect.h);
    g.w.listItems[kTimer4Item] = item;
    if (item == nullptr) {
        return;
    }
    LiteBox* row = item->box;
    g.w.timer4Image = vek_lite_new_image(row, kTimer4ImageRect, kTimer4Image);
    g.w.timer4TimeLabel = newTagLabel(row, kTimer4TimeRect, kTimeTag, PALETTE_WHITE);
    g.w.timer4AmpmLabel = newTagLabel(row, kTimer4AmPmRect, kAmTag, PALETTE_WHITE);
    if (g.w.timer4AmpmLabel != nullptr) {
        utilSetLiteBoxPosition(LITE_BOX(g.w.timer4AmpmLabel), kTimer4AmPmRect.x, kTimer4AmPmY);
    }
    g.w.nextDepartureLabel = newTagLabel(row, kNextDepartureRect, kNextDepartureTag, PALETTE_BLUE_GREY);
    g.w.timerDeleteLabel = newTagLabel(row, kTimerDeleteRect, kTimerDeleteTag, PALETTE_BLUE_GREY);
    if (lite_new_button(row, &kTimer4RowRect, nullptr, &g.w.buttonSetTimer4) == DFB_OK) {
        lite_on_button_press(g.w.buttonSetTimer4, onTimer4Pressed, nullptr);
    } else {
        g.w.buttonSetTimer4 = nullptr;
    }
}

void createHero422Widgets(activity_t* activity)
{
    LiteBox* box = activity->window->box;
    g.w.background = vek_lite_new_image(box, kScreenRect, kSubheroBackground);
    g.w.title = newLabel(box, kScreenRect, kTitleFontSize);
    setup_label_by_tag_color(g.w.title, kTitleTag, &Colors[PALETTE_BLUE_GREY]);

    g.w.list = createSimpleList(box, kListRect.x, kListRect.y, kListRect.w, kListRect.h);
    if (g.w.list != nullptr) {
        setSimpleListSeparator(g.w.list, kSeparator, kListSeparatorRect.x, kListSeparatorRect.y,
                               kListSeparatorRect.w, kListSeparatorRect.h);
        buildTimer4Row();
        for (int i = 0; i < 3; ++i) {
            buildTimerRow(i);
        }
        // The timer-4 row heads the list while it is listed.
        for (int i : {kTimer4Item, 0, 1, 2}) {
            if (g.w.listItems[i] != nullptr) {
                addSimpleListItem(g.w.list, g.w.listItems[i]);
            }
        }
        DFBRectangle rects[3] = {{226, 0, 4, 4}, {226, 4, 4, 16}, {226, 20, 4, 4}};
        setSimpleListScrollBar(g.w.list, kScrollBar, rects);
    }
    g.w.separator = vek_lite_new_image(box, kSeparatorRect, kSeparator);

    climateConfirmBuild(&g.confirm, &kConfirmLook, box);
}

// --- Activity callbacks ---------------------------------------------------------

int hero_event_notify(void*, uint32_t type, uint32_t action, intptr_t argument)
{
    return pageHandleEvent(&page, type, action, argument);
}

int hero422OnCreate(int, activity_t* activity)
{
    if (onCreateSanityCheck(activity) != 0) {
        return 1;
    }
    loadOverviewTimers();
    return pageCreateBuiltOnAppear(&page, activity);
}

void appear()
{
    climateDropQueuedResult(&g.resultTimeoutId);
    g.eCurStatus = 0;
    climateConfirmShow(&g.confirm, false);
    reloadHero422Labels();
    updateTimerTexts();
}

void hero422WillAppear(activity_t* activity)
{
    climatePageWillAppear(&page, activity, createHero422Widgets, appear, kRequests);
}

// A state change straight to the overview starts it before it was ever
// built: then there is nothing to show yet.
void hero422OnStart(activity_t*)
{
    if (page.isInitialised != 0) {
        hero422DumpContent();
    }
}

void hero422OnStop(activity_t*)
{
    climateListPageStopped(&page, g.w.list);
}

void hero422OnExit(activity_t*)
{
    pageUnregister(&page);
}

int hero422OnEvent(int id, void*)
{
    if (climateShowWaitingResult({{40, WAITING_ACTIVATE_DONE, 1},
                                  {41, WAITING_DEACTIVATE_DONE, 1},
                                  {44, WAITING_TIMER_ERROR, 1},
                                  {45, WAITING_TIMER_DELETE + 1, 1}},
                                 id) ||
        climateConfirmPageEvent(id, &g.confirm, nullptr, &g.acRequestPending)) {
        return 0;
    }
    switch (id) {
    case 39:
        g.acRequestPending.store(0);
        g.eCurStatus = 0;
        break;
    case 51:
        stopWaitingPage();
        break;
    case 52:
        stopWaitingPage();
        g.eCurStatus = 0;
        break;
    default:
        break;
    }
    return 0;
}

// The list follows only touches that began in it; a move of more than 6 px
// makes it a drag, and the row buttons ignore their press until the next
// touch-down.
void hero422OnMouse(int action, int, int)
{
    if (g.w.list == nullptr) {
        return;
    }
    listDragOnMouse(g.w.list, &g.listDrag, action);
}

}  // namespace

size_t formatWeekdayText(const ClimateTimer* timer, char* text, size_t size)
{
    if (text == nullptr || size == 0) {
        return 0;
    }
    text[0] = '\0';
    if (timer == nullptr) {
        return 0;
    }
    const uint8_t mask = climate_timer_weekday_mask(timer);
    if (mask == 0 || mask == kEveryDay) {
        if (timer->invalid != 0) {
            return 0;
        }
        snprintf(text, size, "%s", get_lang_str_by_tag(mask == 0 ? kOnceTag : kDailyTag));
        return strlen(text);
    }
    // Translations come from language files: each piece is bounded by the
    // room left, and the text ends before the first piece that does not fit
    // (never inside a character of it).
    size_t used = 0;
    for (int i = 0; i < 7; ++i) {
        if ((mask & (1u << i)) == 0) {
            continue;
        }
        const char* day = get_lang_str_by_tag(kDayTags[i]);
        const int n = snprintf(text + used, size - used, "%s%s", used > 0 ? ", " : "", day);
        if (n < 0 || static_cast<size_t>(n) >= size - used) {
            text[used] = '\0';
            return used;
        }
        used += static_cast<size_t>(n);
    }
    return used;
}

int initHero422Act(activity_t* activity)
{
    return pageInit(activity, prepareHeroActivity,
                    {hero422OnCreate, hero422WillAppear, hero422OnStart, hero422OnStop, hero422OnExit, hero422OnEvent,
                     hero422OnMouse});
}
