// The lock screen: the slide to unlock, the last update's time and the charging ring.
#include "lockScreen.h"

#include "activity_prepare.h"
#include "box_geometry.h"
#include "charging_ring.h"
#include "climate_timer.h"
#include "font_by_tag.h"
#include "format_str.h"
#include "im_request_table.h"
#include "indicatorbar.h"
#include "key_root.h"
#include "lang_label.h"
#include "lang_lookup.h"
#include "lang_widgets.h"
#include "lockscreen_entry.h"
#include "page_base.h"
#include "page_dump.h"
#include "pages.h"
#include "palette.h"
#include "picture_path.h"
#include "page_slots.h"
#include "state.h"
#include "statehandler.h"
#include "ui_activity.h"
#include "ui_log.h"
#include "ui_state_class.h"
#include "vehicle_predicates.h"
#include "widget_ops.h"
#include "window_ops.h"

#include <lite/box.h>
#include <lite/label.h>

#include <stdio.h>

// Shows the lock screen, follows the slide that unlocks it, and on plug-in hybrids shows the
// charging ring with two lines of text. Between start and stop the page is registered for vehicle
// events; range and configuration changes update the ring, which calls back into afterRingUpdate
// for the lines and the background. The touch functions run in the order down, move, up: down
// places the windows beneath, move shifts them with the finger, and up either stops the activity
// or puts them back. dragging, lastTouchY and the flags of uiCtl_t carry the slide between them.
activity_t lockScreenAct;
LiteWindow* lockScreenWindow;
// Strokes must start below this line; buildWidgets sets it to the arrow's top, 168.
int drag_axis_start_threshold;

namespace {

constexpr const char* kTag = "lockScreen";
// The value motorType gives for a plug-in hybrid; the 9 of kEventStopCharging is an event id, a
// separate numbering.
constexpr int kPluginHybrid = 9;
constexpr int kEventStopCharging = 9;
constexpr int kLockedTimeoutS = 15;
constexpr int kUnlockedTimeoutS = 30;
constexpr update_request_action_t kRequestOnStart = UR_CODING | UR_RANGE;
constexpr int kMessageSize = 64;
constexpr int kSocSize = 16;

// The slide: it starts below the arrow's top, counts once the finger has
// gone more than kSlideSlop up, and unlocks beyond kUnlockDistance.
constexpr int kSlideSlop = 20;
constexpr int kUnlockDistance = 100;
// The lock window leads the finger by this much.
constexpr int kLockLead = 10;
constexpr int kScreenHeight = 320;
constexpr uint8_t kOpaque = 255;

const DFBRectangle kArrowBox{0, 168, 240, 40};
const DFBRectangle kSlideBox{20, 210, 200, 30};
// The place of kSlideBox again, as plain numbers for refreshTexts; change both together.
constexpr int kSlideX = 20, kSlideY = 210, kSlideWidth = 200;
const DFBRectangle kMessageBox{20, 31, 200, 56};
const DFBRectangle kLine1Box{0, 0, 200, 30};
const DFBRectangle kLine2Box{0, 26, 200, 30};

constexpr auto kUnlockArrow = picturePath("unlock_arrow.png");
constexpr auto kPlug = picturePath("vehicle_charging_plug_slider.png");
constexpr auto kRingWhite = picturePath("vehicle_charging_ring_slider_white.png");
constexpr auto kRingGreen = picturePath("vehicle_charging_ring_slider_green.png");
constexpr auto kRingRed = picturePath("vehicle_charging_ring_slider_red.png");
constexpr auto kRingBlue040 = picturePath("vehicle_charging_ring_slider_blue_040.png");
constexpr auto kRingBlue055 = picturePath("vehicle_charging_ring_slider_blue_055.png");
constexpr auto kRingBlue070 = picturePath("vehicle_charging_ring_slider_blue_070.png");
constexpr auto kRingBlue085 = picturePath("vehicle_charging_ring_slider_blue_085.png");
constexpr auto kRingBlue100 = picturePath("vehicle_charging_ring_slider_blue_100.png");
constexpr auto kRingYellow040 = picturePath("vehicle_charging_ring_slider_yellow_040.png");
constexpr auto kRingYellow055 = picturePath("vehicle_charging_ring_slider_yellow_055.png");
constexpr auto kRingYellow070 = picturePath("vehicle_charging_ring_slider_yellow_070.png");
constexpr auto kRingYellow085 = picturePath("vehicle_charging_ring_slider_yellow_085.png");
constexpr auto kRingYellow100 = picturePath("vehicle_charging_ring_slider_yellow_100.png");
constexpr auto kInductiveGreen = picturePath("vehicle_charging_inductive_slider_green.png");
constexpr auto kInductiveRed = picturePath("vehicle_charging_inductive_slider_red.png");
constexpr auto kInductiveBlue040 = picturePath("vehicle_charging_inductive_slider_blue_040.png");
constexpr auto kInductiveBlue055 = picturePath("vehicle_charging_inductive_slider_blue_055.png");
constexpr auto kInductiveBlue070 = picturePath("vehicle_charging_inductive_slider_blue_070.png");
constexpr auto kInductiveBlue085 = picturePath("vehicle_charging_inductive_slider_blue_085.png");
constexpr auto kInductiveBlue100 = picturePath("vehicle_charging_inductive_slider_blue_100.png");
constexpr auto kInductiveYellow040 = picturePath("vehicle_charging_inductive_slider_yellow_040.png");
constexpr auto kInductiveYellow055 = picturePath("vehicle_charging_inductive_slider_yellow_055.png");
constexpr auto kInductiveYellow070 = picturePath("vehicle_charging_inductive_slider_yellow_070.png");
constexpr auto kInductiveYellow085 = picturePath("vehicle_charging_inductive_slider_yellow_085.png");
constexpr auto kInductiveYellow100 = picturePath("vehicle_charging_inductive_slider_yellow_100.png");

const ChargingRingImages kConductiveSet = {
    kRingWhite,
    kRingGreen,
    kRingRed,
    {kRingBlue040, kRingBlue055, kRingBlue070, kRingBlue085, kRingBlue100},
    {kRingYellow040, kRingYellow055, kRingYellow070, kRingYellow085, kRingYellow100},
};
const ChargingRingImages kInductiveSet = {
    nullptr,
    kInductiveGreen,
    kInductiveRed,
    {kInductiveBlue040, kInductiveBlue055, kInductiveBlue070, kInductiveBlue085, kInductiveBlue100},
    {kInductiveYellow040, kInductiveYellow055, kInductiveYellow070, kInductiveYellow085, kInductiveYellow100},
};

void afterRingUpdate(ChargingRing* ring, int state, uint32_t rawMode);
void afterRingStop(ChargingRing* ring);

// The ring's box starts at 87, where the message box ends (31 + 56), and ends at 157, above the
// arrow at 168. The two functions at the end let the ring code call back for the lines and the
// background of this page.
const ChargingRingPage kRingPage = {
    kTag,
    {0, 87, 240, 70},
    &kConductiveSet,
    &kInductiveSet,
    kPlug,
    CHARGING_SET_CONDUCTIVE,
    false,
    "[%s][%d]:cancel chargingThreadId = %lu",
    afterRingUpdate,
    afterRingStop,
};

LiteImage* unlockArrow;
LiteLabel* slideLabel;
LiteLabel* messageBox;
LiteLabel* chargingLine1;
LiteLabel* chargingLine2;
ChargingRing ring = makeChargingRing(&kRingPage);

// UI thread only: the slide.
uint8_t dragging;
// The finger's height at the last accepted move; it only decides which window moves first.
int lastTouchY;

int lockscreen_event_notify(void* owner, uint32_t type, uint32_t action, intptr_t argument);
void onCodingChanged(intptr_t);
void onRangeChanged(intptr_t);
void onConfigChanged(intptr_t);
void onConnectionChanged(intptr_t);

const PageRegistration kRegistrations[] = {{EC_RKE, UR_CODING | UR_RANGE | UR_CONFIG}, {EC_CONNECTION, 1}};
const PageHandler kHandlers[] = {
    {EC_RKE, UR_CODING, PAGE_ONCE_INITIALISED, onCodingChanged},
    {EC_RKE, UR_RANGE, PAGE_ONCE_INITIALISED, onRangeChanged},
    {EC_RKE, UR_CONFIG, PAGE_ONCE_INITIALISED, onConfigChanged},
    {EC_CONNECTION, 1, PAGE_ONCE_INITIALISED, onConnectionChanged},
};

PageBase page = makePageBase(kTag, kRegistrations, kHandlers, lockscreen_event_notify);

bool isPluginHybrid()
{
    return motorType() == kPluginHybrid;
}

void redrawLockWindow()
{
    if (lockScreenWindow != nullptr) {
        lite_draw_box(lockScreenWindow->box, nullptr, DFB_TRUE);
    }
}

// --- Charging message --------------------------------------------------------

void setFilled(LiteLabel* label, const char* tag, const char* value)
{
    char text[kMessageSize] = "";
    format_str(text, sizeof text, get_lang_str_by_tag(tag), value);
    vek_lite_set_label_text_by_str(label, text);
}

void setTimeLine()
{
    char time[kMessageSize] = "";
    int weekday = 0;
    // Three results: no valid time gives ---, an end today gives the time alone, and another day
    // puts the weekday in front, so Tu and 07:30 become Tu,07:30. A missing weekday name leaves
    // ,07:30.
    const ChargingEnd end =
        chargingEndTime(rangeWord(), keyroot::now(), keyClockTwelveHour(), time, sizeof time, &weekday);
    if (end == CHARGING_END_INVALID) {
        UI_LOG_DEBUG("[%s][%d]:get hvs_remaining_charging_time 0xFFFF");
        vek_lite_set_label_text_by_str(chargingLine2, "---");
    } else if (end == CHARGING_END_TODAY) {
        setFilled(chargingLine2, "LS_LOCKSCREEN_CHARGINGMESSAGE_CHARGING", time);
    } else {
        const char* day = get_weekday_shortcut(weekday);
        char dayAndTime[kMessageSize] = "";
        snprintf(dayAndTime, sizeof dayAndTime, "%s,%s", day != nullptr ? day : "", time);
        setFilled(chargingLine2, "LS_LOCKSCREEN_CHARGINGMESSAGE_ANOTHERDAY", dayAndTime);
    }
}

// A label's new text shows at its next draw.
void redrawChargingLines()
{
    // messageBox is the parent of both lines, so one redraw covers them.
    if (messageBox != nullptr) {
        redrawBoxInParent(LITE_BOX(messageBox));
    }
}

// The texts of the two lines for a charging state; other states leave them.
void writeChargingLines(int state)
{
    char soc[kSocSize] = "";
    getSocHvsStr(soc, sizeof soc);
    // Only the active state writes the second line. The others leave its old text, which
    // afterRingUpdate keeps hidden.
    switch (state) {
    case CHARGING_STATE_ACTIVE:
        setFilled(chargingLine1, "LS_LOCKSCREEN_CHARGINGMESSAGE_ACTIVE", soc);
        setTimeLine();
        break;
    case CHARGING_STATE_PAUSED:
        setFilled(chargingLine1, "LS_LOCKSCREEN_CHARGINGMESSAGE_PAUSED", soc);
        break;
    case CHARGING_STATE_FINISHED:
        vek_lite_set_label_text_by_id(chargingLine1, "LS_LOCKSCREEN_CHARGINGMESSAGE_FULLYCHARGED");
        break;
    case CHARGING_STATE_ERROR:
        vek_lite_set_label_text_by_id(chargingLine1, "LS_LOCKSCREEN_CHARGINGMESSAGE_ERROR");
        break;
    default:
        return;
    }
    redrawChargingLines();
}

void hideChargingLines()
{
    setVisible(chargingLine1, false);
    setVisible(chargingLine2, false);
}

// The lock screen's part of a ring update (the ring has shown or hidden the
// plug): the lines, and the background that marks a charging vehicle.
void afterRingUpdate(ChargingRing*, int state, uint32_t rawMode)
{
    switch (state) {
    case CHARGING_STATE_NONE:
        hideChargingLines();
        // With no charging state, a raw mode of 1 still keeps the charging background; other modes
        // give the plain one back.
        if (rawMode == 1) {
            setLockScreenBackground(1);
        } else {
            redrawLockWindow();
            setLockScreenBackground(0);
        }
        break;
    case CHARGING_STATE_INIT:
        hideChargingLines();
        setLockScreenBackground(1);
        break;
    case CHARGING_STATE_ACTIVE:
    case CHARGING_STATE_PAUSED:
    case CHARGING_STATE_FINISHED:
    case CHARGING_STATE_ERROR:
        // Texts are written before the lines are shown, so no old text appears.
        writeChargingLines(state);
        setVisible(chargingLine1, true);
        setVisible(chargingLine2, state == CHARGING_STATE_ACTIVE);
        setLockScreenBackground(1);
        break;
    default:
        hideChargingLines();
        redrawLockWindow();
        setLockScreenBackground(0);
        break;
    }
}

void afterRingStop(ChargingRing*)
{
    hideChargingLines();
}

// --- Texts, data and the dump -----------------------------------------------------

void refreshTexts()
{
    setup_label_by_tag_width(slideLabel, "LS_SLIDEDOWN", kSlideWidth);
    // Set after each setup, so the label stands at 20, 210 whatever the new text made of its box.
    utilSetLiteBoxPosition(LITE_BOX(slideLabel), kSlideX, kSlideY);
    if (isPluginHybrid()) {
        writeChargingLines(static_cast<int>(chargingState()));
    }
    // After the texts, and with one tag for both lines, so they share a font whichever message
    // stands in them.
    updateFontTypeByTag(chargingLine1, "LS_LOCKSCREEN_CHARGINGMESSAGE_FULLYCHARGED");
    updateFontTypeByTag(chargingLine2, "LS_LOCKSCREEN_CHARGINGMESSAGE_FULLYCHARGED");
}

void dump()
{
    const PageDumpLock dumping = pageDumpStart();
    pageDumpImage(&page, unlockArrow);
    pageDumpLabel(&page, slideLabel);
    if (isPluginHybrid()) {
        pageDumpLabel(&page, messageBox);
        pageDumpLabel(&page, chargingLine1);
        pageDumpLabel(&page, chargingLine2);
        pageDumpImage(&page, ring.plug);
        pageLog(&page, chargingRingPicture(&ring));
    }
}

// The inactivity time-out; nothing before the state handler exists.
void setInactivityTimeout(int seconds)
{
    statehandler_t* handler = get_statehandler();
    if (handler->setTimeout != nullptr) {
        handler->setTimeout(seconds);
    }
}

void stopChargingDisplay()
{
    stopChargingRing(&ring);
    setLockScreenBackground(0);
}

void onCodingChanged(intptr_t) { refreshTexts(); }

void onRangeChanged(intptr_t)
{
    if (isPluginHybrid()) {
        updateChargingRing(&ring);
        dump();
    }
}

void onConfigChanged(intptr_t)
{
    // The motor type may have changed with the configuration; a ring left from a plug-in hybrid is
    // then stopped.
    if (isPluginHybrid()) {
        updateChargingRing(&ring);
    } else {
        stopChargingDisplay();
    }
    dump();
}

// A new connection state is treated like new range data: the ring and the dump are refreshed.
void onConnectionChanged(intptr_t) { onRangeChanged(0); }

int lockscreen_event_notify(void*, uint32_t type, uint32_t action, intptr_t argument)
{
    return pageHandleEvent(&page, type, action, argument);
}

LiteLabel* newLabel(LiteBox* parent, const DFBRectangle& box)
{
    LiteLabel* label = nullptr;
    lite_new_label(parent, &box, nullptr, kDefaultFontSize, &label);
    return label;
}

LiteLabel* newChargingLine(LiteBox* parent, const DFBRectangle& box)
{
    LiteLabel* line = newLabel(parent, box);
    if (line != nullptr) {
        lite_set_label_color(line, &Colors[PALETTE_BLUE_GREY]);
        lite_set_label_max_line(line, 1);
        lite_set_label_alignment(line, LITE_LABEL_CENTER);
        lite_set_box_visible(LITE_BOX(line), 0);
    }
    return line;
}

void buildWidgets(activity_t* activity)
{
    LiteBox* box = activity->window->box;
    unlockArrow = vek_lite_new_image(box, kArrowBox, kUnlockArrow);
    slideLabel = newLabel(box, kSlideBox);
    messageBox = newLabel(box, kMessageBox);
    // messageBox must exist by now, since the lines are made inside it.
    chargingLine1 = newChargingLine(LITE_BOX(messageBox), kLine1Box);
    chargingLine2 = newChargingLine(LITE_BOX(messageBox), kLine2Box);
    createChargingRing(&ring, box);
    drag_axis_start_threshold = kArrowBox.y;
    // refreshTexts runs under the page lock here and in lockScreenOnStart, because the coding
    // handler rewrites the same labels.
    const PageLock lock(&page);
    refreshTexts();
}

// --- Activity ------------------------------------------------------------------

int lockScreenOnCreate(int, activity_t* activity)
{
    return pageCreate(&page, activity, buildWidgets);
}

void lockScreenOnStart(activity_t* activity)
{
    setLockScreenPosition();
    setLockScreenBackground(0);
    setInactivityTimeout(kLockedTimeoutS);
    // Registered before the texts are refreshed: a coding change in between is then handled and
    // not missed.
    pageRegister(&page, activity);
    {
        // The inner block ends the lock before the footer, the dump and the request below run.
        const PageLock lock(&page);
        refreshTexts();
    }
    showLastUpdateTime(0);
    pageAppeared(&page);
    dump();
    // Last, when the handlers are registered and can take the answers for coding and range.
    update_ui_info_request(kRequestOnStart);
}

void lockScreenOnStop(activity_t*)
{
    setInactivityTimeout(kUnlockedTimeoutS);
    // Unregistered before the ring stops, so that no later vehicle event updates it again.
    pageUnregister(&page);
    pageDisappeared(&page);
    if (isPluginHybrid()) {
        stopChargingRing(&ring);
    }
}

int lockScreenOnEvent(int id, void*)
{
    if (id == kEventStopCharging) {
        stopChargingDisplay();
    }
    return 0;
}

// --- The slide ---------------------------------------------------------------------

// The window of the page beneath the lock screen.
LiteWindow* pageWindow(const uiCtl_t* ctl)
{
    // With no current state, UI_STATE_NONE is looked up; a missing row or activity gives a null
    // window.
    const uiStateEntry_t* behind = getUiStateRow(ctl->current != nullptr ? ctl->current->back : UI_STATE_NONE);
    return behind != nullptr && behind->activity != nullptr ? behind->activity->window : nullptr;
}

bool pageIsMain(const uiCtl_t* ctl)
{
    return ctl->current != nullptr && isMainHero(ctl->current->back);
}

}  // namespace

int initLockScreenAct(activity_t* activity)
{
    const int result = pageInit(activity, prepareLockScreenActivity,
                                {lockScreenOnCreate, nullptr, lockScreenOnStart, lockScreenOnStop, nullptr,
                                 lockScreenOnEvent});
    // Read after pageInit; redrawLockWindow and the slide work through this copy.
    lockScreenWindow = activity->window;
    return result;
}

void onLockScrenTouchDown(uiCtl_t* ctl, int y)
{
    UI_LOG_DEBUG("[%s][%d]:ENTER:y=%d", y);
    // A stroke starts afresh: a drag of the last one must not unlock this one.
    dragging = 0;
    LiteWindow* background = getBackgroundWindow();
    winMoveTo(background, getXPos(background), 0);
    LiteWindow* behind = pageWindow(ctl);
    // A main page starts level with the background at 0; another page waits one screen lower at
    // 320 and comes up with the finger.
    if (pageIsMain(ctl)) {
        winMoveTo(behind, getXPos(behind), 0);
    } else {
        winMoveTo(behind, 0, kScreenHeight);
    }
    // Opaque before the lock window moves, so the page shows as soon as it is uncovered.
    winSetOpacity(behind, kOpaque);
}

void onLockScreenTouchMove(uiCtl_t* ctl, int y)
{
    if (!hasUiFlag(ctl, UI_FLAG_FINGER_DOWN)) {
        return;
    }
    // Positive when the finger has gone up: down at 250 and now at 200 gives 50, which puts the
    // lock window at -60, the background at -50, and the page at -50 if it is a main one, else at
    // 270.
    const int dy = ctl->downY - y;
    // Not a slide: too short, or begun at or above 168. Once a drag runs, coming back within 20
    // pixels leaves dragging set and the windows where they are; the release then decides.
    if (dy <= kSlideSlop || ctl->downY <= drag_axis_start_threshold) {
        if (hasUiFlag(ctl, UI_FLAG_DRAGGING)) {
            winSetOpacity(lockScreenWindow, kOpaque);
        } else {
            dragging = 0;
        }
        return;
    }
    dragging = 1;
    setUiFlag(ctl, UI_FLAG_DRAGGING);
    LiteWindow* background = getBackgroundWindow();
    // The window the finger moves towards goes first, so no gap opens.
    if (y < lastTouchY) {
        winMoveTo(background, getXPos(background), -dy);
        winMoveTo(lockScreenWindow, 0, -kLockLead - dy);
    } else {
        winMoveTo(lockScreenWindow, 0, -kLockLead - dy);
        winMoveTo(background, getXPos(background), -dy);
    }
    lastTouchY = y;
    LiteWindow* behind = pageWindow(ctl);
    winMoveTo(behind, getXPos(behind), pageIsMain(ctl) ? -dy : kScreenHeight - dy);
}

void onLockScreenTouchUp(uiCtl_t* ctl, int y)
{
    // Taken before downY is cleared below; afterwards the distance would be lost.
    const int dy = ctl->downY - y;
    ctl->downX = 0;
    ctl->downY = 0;
    // Down at 250 and up at 149 gives 101 and unlocks; up at 170 gives 80 and does not. dragging
    // keeps out strokes that began at or above the threshold, however long.
    if (dy > kUnlockDistance && dragging != 0) {
        UI_LOG_DEBUG("[%s][%d]:Dismiss LockScreen\n");
        clearUiFlag(ctl, UI_FLAG_FINGER_DOWN | UI_FLAG_DRAGGING);
        renewInactivityTimer();
        stopLockScreenActivity(ctl);
        return;
    }
    LiteWindow* background = getBackgroundWindow();
    if (dragging != 0 && dy < kUnlockDistance) {
        winMoveTo(background, getXPos(background), 0);
    }
    // The stroke failed: the lock window goes back to its place and the page beneath to 10, or to
    // 330 for a page that is not a main one.
    setLockScreenPosition();
    LiteWindow* behind = pageWindow(ctl);
    winMoveTo(behind, getXPos(behind), pageIsMain(ctl) ? kLockLead : kScreenHeight + kLockLead);
    winSetOpacity(behind, kOpaque);
}
