// The parking states but the movement screen, one state table each.
#include "rcp_states.h"

#include "box_geometry.h"
#include "font_by_tag.h"
#include "lang_lookup.h"
#include "lang_widgets.h"
#include "mutex_lock.h"
#include "palette.h"
#include "picture_path.h"
#include "qas_message.h"
#include "rcp_pages.h"
#include "rcp_popup.h"
#include "state.h"
#include "ui_log.h"

#include <lite/box.h>
#include <lite/event_loop.h>
#include <lite/window.h>

namespace {

// This bit is toggled with XOR and cleared with a mask, so the other bits of the status byte
// survive both.
constexpr uint8_t kConfirmationBit = 0x10;
constexpr uint8_t kLeaveCode = 1;
constexpr uint8_t kReleaseCode = 0;
constexpr int kSplashTimeoutMs = 15000;
// Shorter than the connected image's stay of 1000 ms, so the splash thread can still be running
// when the change is due; state1ChangeNow therefore joins it first.
constexpr int kChangeDelayMs = 750;
constexpr int kDeniedFadeOutMs = 750;
constexpr long kFrameMs = 400;
// The connected image's stay before the splash goes.
constexpr long kConnectedMs = 1000;
constexpr const char* kSplashPrimaryTag = "LS_RCP_TEXT_1111_1011";
constexpr const char* kSplashSecondaryTag = "LS_RCP_TEXT_1111_1011_S";
// The vehicle on the splash, by its type.
constexpr const char* kSplashVehicles = "vehicle_large_%03d.png";
constexpr size_t kPathSize = 128;

RcpContext& ctx()
{
    return *rcpContext();
}

// The text id is asked for anew on each call, so showing the pop-up again picks up a changed text.
// Without callbacks the pop-up reports neither its type nor a click.
void showPopup(RcpPopupCallback type = nullptr, RcpPopupCallback click = nullptr)
{
    rcpPopupViewSetup(rcpTextId(), type, click, nullptr, 0);
}

void leaveRun(uint8_t code)
{
    rcp_button(code);
    rcpQueueFadeOut(0);
}

// The page change goes through a 0 ms timeout, so it runs from the event loop once the current
// handler has returned, not in the middle of it.
void toMain()
{
    rcpPopupViewSetup(0, nullptr, nullptr, nullptr, 0);
    lite_enqueue_window_timeout(0, rcpState7ChangeToMain, 0, nullptr);
}

// The common handle of a state: a coding update changes nothing, ST_CONN 0
// leads back to the main page, the own value shows the pop-up again and
// another value changes the state.
int commonHandle(activity_t* activity, int argument, int own, void (*exit)(activity_t*), void (*popup)())
{
    if (argument != 0) {
        return 0;
    }
    const int st = rcpStConn();
    if (st == 0) {
        // This branch doesn't go through RcpStateChange, so the state's exit is called by hand
        // before the page changes.
        exit(activity);
        toMain();
    } else if (st == own) {
        popup();
    } else {
        RcpStateChange(st, activity);
    }
    return 0;
}

// Fills the table slots of states with nothing to do there, so no slot is null.
void noOp(activity_t*) {}

// --- The confirmation bit of states 7 and 2 ----------------------------------

bool needsConfirmation(int type)
{
    return type == RCP_BUTTON_OK || type == RCP_BUTTON_CANCEL_STOP;
}

// Brings the bit in line with the type of pop-up shown and passes the status on only when the bit
// changes. From status 0x00, an OK pop-up gives 0x10 and one rcp_button call; the same pop-up
// shown again sends nothing; a type without these buttons then takes it back to 0x00 with a second
// call.
void confirmationType(uint8_t& status, int type, bool logWeird)
{
    const bool set = (status & kConfirmationBit) != 0;
    if (needsConfirmation(type) != set) {
        status ^= kConfirmationBit;
        rcp_button(status);
    } else if (logWeird) {
        UI_LOG_DEBUG("[%s][%d]:In werid case here, rcpButtonStatus:%d", status);
    }
}

// The click takes the bit back, 0x10 to 0x00, and passes the new status on. A second click finds
// the bit clear and sends nothing, until confirmationType sets it again.
void confirmationClick(uint8_t& status, int type)
{
    if (!needsConfirmation(type)) {
        return;
    }
    if ((status & kConfirmationBit) != 0) {
        status &= static_cast<uint8_t>(~kConfirmationBit);
        rcp_button(status);
    } else {
        UI_LOG_DEBUG("[%s][%d]:None confirmation is already been sent.");
    }
}

// States 7 and 2 share the logic but keep separate status bytes, so a bit left in one can't hide a
// change in the other. Only state 7 logs a repeated type.
void state7Type(int type) { confirmationType(ctx().state7ButtonStatus, type, true); }
void state7Click(int type) { confirmationClick(ctx().state7ButtonStatus, type); }
void state2Type(int type) { confirmationType(ctx().state2ButtonStatus, type, false); }
void state2Click(int type) { confirmationClick(ctx().state2ButtonStatus, type); }

// --- State 0: idle, back to the main page -------------------------------------

void state0Enter(activity_t*)
{
    UI_LOG_DEBUG("[%s][%d]:Back to Main Menu");
    RcpContextClearRcpRunning();
    rcpQueueFadeOut(0);
}

void state0Init(activity_t*) { UI_LOG_DEBUG("[%s][%d]:No action"); }

// Already idle, so ST_CONN 0 is refused with -1 instead of leading to the main page as in
// commonHandle.
int state0Handle(activity_t* activity, int argument)
{
    if (argument != 0) {
        return 0;
    }
    const int st = rcpStConn();
    if (st == 0) {
        UI_LOG_DEBUG("[%s][%d]:Not handle in this case");
        return -1;
    }
    UI_LOG_DEBUG("[%s][%d]:New State received, to change next state");
    RcpStateChange(st, activity);
    return 0;
}

void state0Back(activity_t*, int)
{
    UI_LOG_DEBUG("[%s][%d]:[Error]: Should not Enter here, but back to main");
    rcpQueueFadeOut(0);
}

// --- State 1: the connecting splash --------------------------------------------


void setSplashVisible(LiteImage* image, bool on)
{
    // Accepts a missing image, so callers can pass the context's pointers unchecked.
    if (image != nullptr) {
        lite_set_box_visible(LITE_BOX(image), on ? 1 : 0);
    }
}

void redrawSplash()
{
    if (ctx().splashBackground != nullptr) {
        // The background spans the whole splash, 240 by 320, so redrawing its area also refreshes
        // the vehicle and the line above it.
        redrawBoxInParent(LITE_BOX(ctx().splashBackground));
    }
}

void setSplashTexts()
{
    RcpContext& c = ctx();
    vek_lite_set_label_text_by_id(c.splashPrimary, kSplashPrimaryTag);
    vek_lite_set_label_text_by_id(c.splashSecondary, kSplashSecondaryTag);
}

// The caller holds state1Mutex, because the splash thread and the UI handlers touch the same
// boxes.
void hideSplash()
{
    RcpContext& c = ctx();
    setSplashVisible(c.splashBackground, false);
    setSplashVisible(c.splashVehicle, false);
    setSplashVisible(c.splashConnected, false);
    for (LiteImage* frame : c.splashFrames) {
        setSplashVisible(frame, false);
    }
    if (c.splashPrimary != nullptr) {
        lite_set_box_visible(LITE_BOX(c.splashPrimary), 0);
        lite_set_box_visible(LITE_BOX(c.splashSecondary), 0);
    }
}

// One frame of the turning line; false once the splash is asked to stop.
bool splashStep(int hide, int show)
{
    RcpContext& c = ctx();
    {
        const MutexLock locked(&c.state1Mutex);
        // A negative index means no frame: step (2, -1) only hides the third one, and step (-1, 0)
        // only shows the first.
        if (hide >= 0) {
            setSplashVisible(c.splashFrames[hide], false);
        }
        if (show >= 0) {
            setSplashVisible(c.splashFrames[show], true);
        }
        // All frames share one rectangle, so redrawing around the first covers whichever was
        // switched.
        if (c.splashFrames[0] != nullptr) {
            redrawBoxInParent(LITE_BOX(c.splashFrames[0]));
        }
    }
    // The mutex is released before the sleep; otherwise the UI handlers that lock it would wait up
    // to 400 ms per frame.
    return c.splashThread.sleepMs(kFrameMs);
}

// Runs when the splash is asked to stop: with the user leaving it ends at
// once, else the connected image stays for a second before the splash goes;
// a further stop (the user leaves meanwhile, the run ends) cuts that second.
void splashCleanup()
{
    RcpContext& c = ctx();
    bool leaving = false;
    {
        const MutexLock locked(&c.state1Mutex);
        for (LiteImage* frame : c.splashFrames) {
            setSplashVisible(frame, false);
        }
        // Read and cleared under one lock, so a request set by setLeaving is seen whole and
        // consumed once.
        leaving = c.state1Leaving != 0;
        c.state1Leaving = 0;
    }
    if (leaving) {
        UI_LOG_DEBUG("[%s][%d]:Press BackButton");
    } else {
        const int st = rcpStConn();
        // With ST_CONN 2 or 3 the connected image is left out, but the wait below still runs, with
        // background and vehicle showing.
        if (st != 2 && st != 3) {
            const MutexLock locked(&c.state1Mutex);
            setSplashVisible(c.splashConnected, true);
            redrawSplash();
        }
        // Touches are let through before the wait, so that the user can go back during it and cut
        // it short. The mutex is free meanwhile, since setLeaving needs it.
        clearUiFlag(getUiControlObj(), UI_FLAG_TOUCH_BLOCKED);
        c.splashThread.lingerMs(kConnectedMs);
    }
    {
        const MutexLock locked(&c.state1Mutex);
        hideSplash();
    }
    UI_LOG_DEBUG("[%s][%d]:Exit");
}

// The turning line: frame 1 to 2, 2 to 3, 3 off, 1 on, 400 ms each, until
// the splash is asked to stop.
void splashAnimation(PageThread*, void*)
{
    // The && chain ends at the very step in which the stop arrives, without running the remaining
    // ones. An undisturbed turn takes four steps, 1600 ms.
    while (splashStep(0, 1) && splashStep(1, 2) && splashStep(2, -1) && splashStep(-1, 0)) {
    }
    splashCleanup();
}

LiteImage* newSplashImage(LiteBox* parent, const DFBRectangle& rect, const char* path)
{
    // Created hidden; state1Enter and the animation decide what shows.
    LiteImage* image = vek_lite_new_image(parent, rect, path);
    setSplashVisible(image, false);
    return image;
}

LiteLabel* newSplashLabel(LiteBox* parent, const char* tag, PaletteIndex colour, int baseY)
{
    const int size = get_lang_font_size_by_tag(tag);
    // baseY is close to the lower edge of the text: with size 16 and baseY 44 the box starts at 28
    // and is 18 high, ending at 46.
    const DFBRectangle rect{20, baseY - size, 200, size + 2};
    LiteLabel* label = nullptr;
    if (lite_new_label(parent, &rect, nullptr, size, &label) != DFB_OK) {
        return nullptr;
    }
    updateFontTypeByTag(label, tag);
    lite_set_label_color(label, &Colors[colour]);
    vek_lite_set_label_text_by_id(label, tag);
    lite_set_box_visible(LITE_BOX(label), 0);
    return label;
}

// Builds the splash boxes hidden, for state1Enter to show. Without a window nothing is created and
// the context's pointers stay as they were.
void state1Init(activity_t* activity)
{
    UI_LOG_DEBUG("[%s][%d]:RCP Version: %s", RCP_VERSION);
    if (activity == nullptr || activity->window == nullptr) {
        return;
    }
    RcpContext& c = ctx();
    LiteBox* parent = activity->window->box;
    const MutexLock locked(&c.state1Mutex);
    c.splashBackground =
        newSplashImage(parent, DFBRectangle{1, 1, 240, 320}, picturePath("rcp_state1_background.png"));
    char path[kPathSize];
    rcpVehiclePicturePath(kSplashVehicles, path, sizeof path);
    c.splashVehicle = newSplashImage(parent, DFBRectangle{0, 90, 240, 140}, path);
    // The frames and the connected image take the same place, so one replaces the other just by
    // visibility.
    const DFBRectangle lineRect{0, 180, 240, 52};
    c.splashConnected = newSplashImage(parent, lineRect, picturePath("rcp_state1_connected.png"));
    for (int i = 0; i < RCP_SPLASH_FRAME_COUNT; ++i) {
        // The picture numbers start at 1 and the array at 0: index 0 loads
        // rcp_state1_animation_01.png.
        picturePathf(path, sizeof path, "rcp_state1_animation_%02d.png", i + 1);
        c.splashFrames[i] = newSplashImage(parent, lineRect, path);
    }
    c.splashPrimary = newSplashLabel(parent, kSplashPrimaryTag, PALETTE_WHITE, 44);
    c.splashSecondary = newSplashLabel(parent, kSplashSecondaryTag, PALETTE_GREY, 64);
}

int state1Timeout(int)
{
    UI_LOG_DEBUG("[%s][%d]:State 1 timeout");
    // The timeout has fired, so its id is dropped; state1Exit would otherwise try to remove it
    // again.
    ctx().state1TimeoutId = -1;
    ctx().splashThread.requestStop();
    clearUiFlag(getUiControlObj(), UI_FLAG_TOUCH_BLOCKED);
    rcpQueueFadeOut(0);
    return 0;
}

void state1Enter(activity_t* activity)
{
    RcpContext& c = ctx();
    // A splash of the last run may still be in its clean-up: its hiding
    // must not meet this run's splash.
    c.splashThread.join();
    {
        // Locked only after the join: the clean-up takes the same mutex, so joining while holding
        // it would leave both threads waiting.
        const MutexLock locked(&c.state1Mutex);
        char path[kPathSize];
        // The picture is chosen again on each entry, as the vehicle type may have changed since
        // state1Init.
        rcpVehiclePicturePath(kSplashVehicles, path, sizeof path);
        if (c.splashVehicle != nullptr) {
            vek_lite_load_image(c.splashVehicle, path);
        }
        setSplashVisible(c.splashBackground, true);
        setSplashVisible(c.splashVehicle, true);
        setSplashVisible(c.splashConnected, false);
        if (c.splashPrimary != nullptr) {
            setSplashTexts();
            lite_set_box_visible(LITE_BOX(c.splashPrimary), 1);
            lite_set_box_visible(LITE_BOX(c.splashSecondary), 1);
        }
        // state1Exit leaves the leaving flag set once the thread is gone. Carried over, it would
        // make this run's clean-up skip the connected image.
        c.state1Leaving = 0;
        c.state1ChangePending = 0;
    }
    setUiFlag(getUiControlObj(), UI_FLAG_TOUCH_BLOCKED);
    rcpTouchesBlocked();
    // The id is kept so that state1Exit can cancel the timeout; left running, it would fade out
    // whatever state follows.
    lite_enqueue_window_timeout(kSplashTimeoutMs, state1Timeout, 0, &c.state1TimeoutId);
    if (activity != nullptr && activity->window != nullptr) {
        lite_draw_box(activity->window->box, nullptr, DFB_TRUE);
    }
    // Started last, when the boxes and both flags are ready, since the thread uses them from its
    // first step to its clean-up.
    c.splashThread.start(splashAnimation, nullptr);
}

// Runs 750 ms after state1Handle saw a new ST_CONN. The user may have left by then, hence the test
// that state 1 is still current.
int state1ChangeNow(int)
{
    RcpContext& c = ctx();
    clearUiFlag(getUiControlObj(), UI_FLAG_TOUCH_BLOCKED);
    if (isCurrentState1() && c.state1ChangePending != 0) {
        // Waits until the clean-up has hidden the splash, so it can't hide or redraw anything over
        // the next state.
        c.splashThread.join();
        // ST_CONN is read afresh, so the change goes to the latest value: if 4 arrives and then 5
        // within the delay, the state for 5 is entered.
        RcpStateChange(rcpStConn(), rcpActivity());
        c.state1ChangePending = 0;
    }
    return 0;
}

int state1Handle(activity_t*, int argument)
{
    RcpContext& c = ctx();
    // A coding update only sets the texts again; the splash goes on as it was.
    if (argument != 0) {
        {
            const MutexLock locked(&c.state1Mutex);
            setSplashTexts();
        }
        return 0;
    }
    const int st = rcpStConn();
    if (st == 0) {
        return -1;
    }
    if (st == 1) {
        return 0;
    }
    // One change is queued at a time. A value arriving meanwhile isn't lost, because
    // state1ChangeNow reads ST_CONN itself.
    if (c.state1ChangePending != 0) {
        UI_LOG_DEBUG("[%s][%d]:Is going to change to new state, please waiting ... ");
        return 0;
    }
    c.state1ChangePending = 1;
    UI_LOG_DEBUG("[%s][%d]:New State received, to change next state %d", st);
    // The stop comes before the delay, so the connected image shows while the change is waiting.
    c.splashThread.requestStop();
    lite_enqueue_window_timeout(kChangeDelayMs, state1ChangeNow, 0, nullptr);
    return 0;
}

// Must come before requestStop: in the reverse order the clean-up could run first, find the flag
// clear and show the connected image to a user who is leaving.
void setLeaving()
{
    RcpContext& c = ctx();
    const MutexLock locked(&c.state1Mutex);
    c.state1Leaving = 1;
}

void state1Back(activity_t*, int flag)
{
    setLeaving();
    // A nonzero flag leaves without passing on the leave code; the rest is the same.
    if (flag == 0) {
        rcp_button(kLeaveCode);
    }
    ctx().splashThread.requestStop();
    clearUiFlag(getUiControlObj(), UI_FLAG_TOUCH_BLOCKED);
    rcpQueueFadeOut(0);
}

void state1Exit(activity_t*)
{
    RcpContext& c = ctx();
    clearUiFlag(getUiControlObj(), UI_FLAG_TOUCH_BLOCKED);
    if (c.state1TimeoutId >= 0) {
        lite_remove_window_timeout(c.state1TimeoutId);
        c.state1TimeoutId = -1;
    }
    setLeaving();
    // If the clean-up is already in its wait, this further stop ends it early.
    c.splashThread.requestStop();
}

// --- States that show the vehicle's pop-up -------------------------------------

void closePopup(activity_t*) { disablePopup(); }

void state2Popup() { rcpState2PopupViewSetup(rcpTextId(), state2Type, state2Click, nullptr, 0); }

void state2Enter(activity_t*)
{
    state2Popup();
    UI_LOG_DEBUG("[%s][%d]:rcpstate2 start");
}

int state2Handle(activity_t* activity, int argument)
{
    UI_LOG_DEBUG("[%s][%d]:Enter, state:%d", rcpStConn());
    if (argument == 0) {
        UI_LOG_DEBUG("[%s][%d]:In State 0.2, ST_CONN=%d", rcpStConn());
        if (rcpStConn() == 4) {
            UI_LOG_DEBUG("[%s][%d]:Same State, Only show popup window");
        }
    }
    // Own values are ST_CONN values, not state numbers: state 2 belongs to 4, state 3 to 8, state
    // 4 to 5, state 6 to 10 and state 7 to 7.
    return commonHandle(activity, argument, 4, closePopup, state2Popup);
}

void backAndLeave(activity_t*, int) { leaveRun(kLeaveCode); }

void plainPopup() { showPopup(); }

void state3Enter(activity_t*)
{
    plainPopup();
    UI_LOG_DEBUG("[%s][%d]:rcpstate3 start");
}

int state3Handle(activity_t* activity, int argument)
{
    if (argument == 0) {
        UI_LOG_DEBUG("[%s][%d]:In State 0.3 ACTIVE2, ST_CONN = %d", rcpStConn());
    }
    return commonHandle(activity, argument, 8, closePopup, plainPopup);
}

void state4Enter(activity_t*)
{
    plainPopup();
    UI_LOG_DEBUG("[%s][%d]:rcpstate4 start");
}

int state4Handle(activity_t* activity, int argument)
{
    if (argument == 0) {
        UI_LOG_DEBUG("[%s][%d]:In State 0.4 ACTIVE3, ST_CONN = %d", rcpStConn());
    }
    return commonHandle(activity, argument, 5, closePopup, plainPopup);
}

// Passes on the release code and queues no fade-out, so the page stays until a new ST_CONN moves
// it on.
void releaseAndStay(activity_t*, int) { rcp_button(kReleaseCode); }

void state6Enter(activity_t*)
{
    plainPopup();
    UI_LOG_DEBUG("[%s][%d]:rcpstate6 start");
}

// Unlike commonHandle, ST_CONN 0 returns -1 here, without closing the pop-up or going to the main
// page.
int state6Handle(activity_t* activity, int argument)
{
    if (argument != 0) {
        return 0;
    }
    const int st = rcpStConn();
    if (st == 10) {
        plainPopup();
    } else if (st == 0) {
        UI_LOG_DEBUG("[%s][%d]:Not handle in this case");
        return -1;
    } else {
        RcpStateChange(st, activity);
    }
    return 0;
}

void state6Back(activity_t* activity, int flag)
{
    UI_LOG_DEBUG("[%s][%d]:Enter");
    releaseAndStay(activity, flag);
}

void state7Popup() { rcpPopupViewSetup(rcpTextId(), state7Type, state7Click, nullptr, 0); }

void state7Enter(activity_t*)
{
    state7Popup();
    UI_LOG_DEBUG("[%s][%d]:rcpstate7 start");
}

void state7Exit(activity_t*)
{
    // Reset without calling rcp_button. The next entry starts from 0, so an OK pop-up counts as a
    // change again and is passed on.
    ctx().state7ButtonStatus = 0;
    disablePopup();
}

int state7Handle(activity_t* activity, int argument)
{
    if (argument != 0) {
        return 0;
    }
    const int st = rcpStConn();
    if (st == 0) {
        UI_LOG_DEBUG("[%s][%d]:Receive Inactive ST_CONN, Go back to main menu");
        toMain();
    } else if (st == 7) {
        state7Popup();
    } else {
        RcpStateChange(st, activity);
    }
    return 0;
}

// Back does nothing in this state: no code, no fade-out, and the pop-up stays.
void state7Back(activity_t*, int) { UI_LOG_DEBUG("[%s][%d]:Ignore"); }

// --- Exception and denied states -----------------------------------------------

void exceptionEnter(activity_t*) { plainPopup(); }

void logOnly(activity_t*) { UI_LOG_DEBUG("[%s][%d]:Enter"); }

// There is no own value to compare with: whatever ST_CONN holds goes straight to RcpStateChange,
// whatever the argument.
int exceptionHandle(activity_t* activity, int)
{
    UI_LOG_DEBUG("[%s][%d]:Enter, state:%d", rcpStConn());
    RcpStateChange(rcpStConn(), activity);
    return 0;
}

void deniedType(int) { UI_LOG_DEBUG("[%s][%d]:Enter"); }

// OK or cancel closes the page after 750 ms and passes no code on; the back key, through
// backAndLeave, sends the leave code and fades at once.
void deniedClick(int type)
{
    if (needsConfirmation(type)) {
        rcpQueueFadeOut(kDeniedFadeOutMs);
    }
}

void deniedEnter(activity_t*) { rcpPopupViewSetup(rcpTextId(), deniedType, deniedClick, nullptr, 0); }

int deniedHandle(activity_t* activity, int)
{
    RcpStateChange(rcpStConn(), activity);
    return 0;
}

// The order in each table is enter, exit, init, handle, back. Several slots share a signature, so
// swapped entries would still compile.
constexpr RcpStateOps kState0 = {state0Enter, noOp, state0Init, state0Handle, state0Back};
constexpr RcpStateOps kState1 = {state1Enter, state1Exit, state1Init, state1Handle, state1Back};
constexpr RcpStateOps kState2 = {state2Enter, closePopup, noOp, state2Handle, backAndLeave};
constexpr RcpStateOps kState3 = {state3Enter, closePopup, noOp, state3Handle, backAndLeave};
constexpr RcpStateOps kState4 = {state4Enter, closePopup, noOp, state4Handle, releaseAndStay};
constexpr RcpStateOps kState6 = {state6Enter, closePopup, noOp, state6Handle, state6Back};
constexpr RcpStateOps kState7 = {state7Enter, state7Exit, noOp, state7Handle, state7Back};
constexpr RcpStateOps kException = {exceptionEnter, logOnly, logOnly, exceptionHandle, backAndLeave};
constexpr RcpStateOps kDenied = {deniedEnter, noOp, noOp, deniedHandle, backAndLeave};

}  // namespace

// The tables have internal linkage; these pointers are how other files reach them.
const RcpStateOps* RcpState0Ref = &kState0;
const RcpStateOps* RcpState1Ref = &kState1;
const RcpStateOps* RcpState2Ref = &kState2;
const RcpStateOps* RcpState3Ref = &kState3;
const RcpStateOps* RcpState4Ref = &kState4;
const RcpStateOps* RcpState6Ref = &kState6;
const RcpStateOps* RcpState7Ref = &kState7;
const RcpStateOps* RcpExceptionStateRef = &kException;
const RcpStateOps* RcpConnectionEstablishDeniedStateRef = &kDenied;
