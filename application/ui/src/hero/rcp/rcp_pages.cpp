// The two parking pages: the carousel's parking page and the detail page that runs one parking run.
#include "rcp_pages.h"

#include "activity_prepare.h"
#include "box_geometry.h"
#include "devctrl.h"
#include "fade.h"
#include "font_by_tag.h"
#include "im_checks.h"
#include "im_request_table.h"
#include "lang_label.h"
#include "lang_widgets.h"
#include "page_base.h"
#include "page_dump.h"
#include "page_thread.h"
#include "pages.h"
#include "picture_path.h"
#include "qas_message.h"
#include "rcp_context.h"
#include "rcp_popup.h"
#include "rcp_slots.h"
#include "rcp_state5.h"
#include "simple_list.h"
#include "state.h"
#include "statehandler.h"
#include "statusbar.h"
#include "ui_log.h"

#include <lite/box.h>
#include <lite/button.h>
#include <lite/event_loop.h>
#include <lite/window.h>

#include <stdlib.h>
#include <time.h>

#include <algorithm>
#include <atomic>

activity_t hero5Act;
activity_t hero51Act;

namespace {

constexpr const char* kTitleTag = "LS_MAINHERO_REMOTEPARKINGTITLE";
constexpr auto kParkingButtonImage = picturePath("rcp_mainhero_normal.png");

// Connection status of a key out of range.
constexpr int kOutOfRange = 2;
constexpr uint32_t kOutOfRangeText = 68;
constexpr uint32_t kDetailActions = UR_CODING | UR_RCP_FAIL | UR_RCP_STATUS;
constexpr int kKeyBatteryPeriodS = 15;
constexpr int kKeyBatteryLow = 44;
constexpr int kOutOfRangeS = 6;
constexpr int kListDragSlop = 6;
constexpr int kListMaxSpeed = 320;
// The vertical drag that moves the car on the movement screen.
constexpr int kCarDragMin = 31;
constexpr int kMovementStConn = 6;

enum {
    kEventRelease = 14,
    kEventInfoBoxTap = 30,
    kEventBack = 31,
    kEventLeaveCode = 34,
    kEventWeird = 56,
    kEventCarStop = 57,
    kEventShowPopup = 58,
    kEventRunning = 59,
    kEventAvailable = 62,
};

// --- The main page ---------------------------------------------------------------

int mainListener(void*, uint32_t type, uint32_t action, intptr_t argument);
void retitle(intptr_t);

const PageRegistration kMainRegistrations[] = {{EC_RKE, UR_CODING}};
const PageHandler kMainHandlers[] = {{EC_RKE, UR_CODING, PAGE_ONCE_INITIALISED, retitle}};
PageBase mainPage = makePageBase("Hero5", kMainRegistrations, kMainHandlers, mainListener);

LiteImage* titleSeparator;
LiteButton* parkingButton;
LiteLabel* titleLabel;
uint8_t mainDrawn;

int mainListener(void*, uint32_t type, uint32_t action, intptr_t argument)
{
    return pageHandleEvent(&mainPage, type, action, argument);
}

void retitle(intptr_t)
{
    updateFontTypeByTag(titleLabel, kTitleTag);
    vek_lite_set_label_text_by_id(titleLabel, kTitleTag);
}

void onParkingButton(LiteButton*, void*)
{
    fadeInSubhero(getUiControlObj(), UI_STATE_RCP_DETAIL);
}

void buildMain(activity_t* activity)
{
    LiteBox* parent = activity->window->box;
    titleSeparator = add_hero_title_seperator(activity, 320, false);
    utilSetLiteBoxPosition(LITE_BOX(titleSeparator), 1000, 320);
    lite_set_box_visible(LITE_BOX(titleSeparator), 0);
    const DFBRectangle buttonRect{1043, 423, 154, 128};
    lite_new_button(parent, &buttonRect, nullptr, &parkingButton);
    vek_lite_set_button_image(parkingButton, LITE_BS_NORMAL, kParkingButtonImage);
    vek_lite_set_button_image(parkingButton, LITE_BS_HILITE, kParkingButtonImage);
    vek_lite_set_button_image(parkingButton, LITE_BS_PRESSED, picturePath("rcp_mainhero_pressed.png"));
    lite_on_button_press(parkingButton, onParkingButton, nullptr);
    const DFBRectangle titleRect{1000, 349, 240, 64};
    lite_new_label(parent, &titleRect, nullptr, 16, &titleLabel);
    setup_label_as_headline(titleLabel, kTitleTag);
}

int mainCreate(int, activity_t* activity)
{
    return pageCreate(&mainPage, activity, buildMain);
}

void mainWillAppear(activity_t* activity)
{
    if (mainDrawn != 0) {
        return;
    }
    lite_draw_box(activity->window->box, nullptr, DFB_TRUE);
    setup_label_as_headline(titleLabel, kTitleTag);
    mainDrawn = 1;
    pageAppeared(&mainPage);
}

void mainStart(activity_t*)
{
    lite_set_button_state(parkingButton, LITE_BS_NORMAL);
    update_ui_info_request(UR_CODING);
    const PageDumpLock dumping = pageDumpStart();
    pageDumpButton(&mainPage, parkingButton, "parkingButton");
    pageDumpLabel(&mainPage, titleLabel);
}

void mainStop(activity_t*)
{
    mainDrawn = 0;
}

void mainExit(activity_t*)
{
    pageUnregister(&mainPage);
}

int mainEvent(int id, void* arg)
{
    if (id == kEventRelease) {
        lite_set_button_state(parkingButton, LITE_BS_NORMAL);
    } else if (id == kEventAvailable && titleSeparator != nullptr) {
        lite_set_box_visible(LITE_BOX(titleSeparator), arg != nullptr ? 1 : 0);
        redrawBoxInParent(LITE_BOX(titleSeparator));
    }
    return 0;
}

// --- The detail page ---------------------------------------------------------------

int detailListener(void*, uint32_t type, uint32_t action, intptr_t argument);
void onCoding(intptr_t argument);
void onRcpFail(intptr_t argument);
void onStatus(intptr_t argument);
void onTimeout(intptr_t argument);

const PageRegistration kDetailRegistrations[] = {{EC_RKE, kDetailActions}, {EC_RCP_TIME_OUT, 0}};
const PageHandler kDetailHandlers[] = {
    {EC_RKE, UR_CODING, PAGE_ALWAYS, onCoding},
    {EC_RKE, UR_RCP_FAIL, PAGE_ALWAYS, onRcpFail},
    {EC_RKE, UR_RCP_STATUS, PAGE_ALWAYS, onStatus},
    {EC_RCP_TIME_OUT, 0, PAGE_ALWAYS, onTimeout},
};
PageBase detailPage = makePageBase("Hero51", kDetailRegistrations, kDetailHandlers, detailListener);

LiteImage* pageBackground;
LiteButton* outOfRangeButton;
uint8_t running;
int listDragReference;
// The page's own view of the finger, for a touch-down that comes while
// another touch is still down.
uint8_t fingerDown;
PageThread keyBatteryThread{"rcp keybattery"};
PageThread outOfRangeThread{"rcp outofrange"};
// Set while the page stops: the out-of-range wait then ends without the
// fade-out, which is already under way.
std::atomic<bool> leavingOutOfRange{false};

int detailListener(void*, uint32_t type, uint32_t action, intptr_t argument)
{
    return pageHandleEvent(&detailPage, type, action, argument);
}

// The parking context hears the run's vehicle data only while it runs.
void forward(uint32_t type, uint32_t action, intptr_t argument)
{
    if (running != 0) {
        RcpContextNotifyHandler(&hero51Act, type, action, argument);
    }
}

void onCoding(intptr_t argument) { forward(EC_RKE, UR_CODING, argument); }
void onRcpFail(intptr_t argument) { forward(EC_RKE, UR_RCP_FAIL, argument); }
void onStatus(intptr_t argument) { forward(EC_RKE, UR_RCP_STATUS, argument); }
void onTimeout(intptr_t argument) { forward(EC_RCP_TIME_OUT, 0, argument); }

void sendKeyBattery()
{
    const int capacity = keyBatteryCapacity();
    const int health = keyBatteryHealth();
    soc_and_soh_of_key_battery(static_cast<uint8_t>(static_cast<uint16_t>(capacity)),
                               static_cast<uint8_t>(static_cast<uint16_t>(health)));
}

// Reports the key battery at once, then every 15 s while it is low, until
// onStop stops it.
void keyBatteryReporter(PageThread* self, void*)
{
    sendKeyBattery();
    while (self->sleepMs(kKeyBatteryPeriodS * 1000L)) {
        if (keyBatteryCapacity() <= kKeyBatteryLow) {
            UI_LOG_DEBUG("[%s][%d]:Battery capacity < 0.1 : To send battery capacity information to security module");
            sendKeyBattery();
        }
    }
}

// Ends by itself after 6 s or when stopped (a tap, the back key); either
// way the page fades out, unless it is being left already.
void outOfRangeWait(PageThread* self, void*)
{
    self->sleepMs(kOutOfRangeS * 1000L);
    if (!leavingOutOfRange.load()) {
        rcpQueueFadeOut(0);
    }
}

void onOutOfRangeTap(LiteButton*, void*)
{
    outOfRangeThread.requestStop();
}

void setOutOfRangeButton(bool on)
{
    if (outOfRangeButton != nullptr) {
        lite_enable_button(outOfRangeButton, on ? 1 : 0);
        lite_set_box_visible(LITE_BOX(outOfRangeButton), on ? 1 : 0);
    }
}

// The background under the parking states' widgets, then the states' own
// widgets and the pop-up's over them.
void buildDetail(activity_t* activity)
{
    pageBackground = vek_lite_new_image(activity->window->box, DFBRectangle{0, 0, 240, 320},
                                        picturePath("rcp_background.png"));
    rcpContextWindowInit(activity);
    rcpLoadPopupWindow(activity);
}

// The window's widgets went with the activity.
void forgetDetailWidgets()
{
    rcpPopupViewForget();
    rcpContextForgetWidgets();
    pageBackground = nullptr;
    outOfRangeButton = nullptr;
}

int detailCreate(int, activity_t* activity)
{
    return pageCreateBuiltOnAppear(&detailPage, activity);
}

void detailWillAppear(activity_t* activity)
{
    pageBuildOnAppear(&detailPage, activity, buildDetail);
    if (pageBackground != nullptr) {
        lite_set_box_visible(LITE_BOX(pageBackground), 1);
    }
    lite_draw_box(activity->window->box, nullptr, DFB_TRUE);
    update_ui_info_request(kDetailActions);
    pageAppeared(&detailPage);
}

void detailStart(activity_t* activity)
{
    UI_LOG_DEBUG("[%s][%d]:Enter");
    if (running != 0) {
        UI_LOG_DEBUG("[%s][%d]:Already running, to return");
        return;
    }
    running = 1;
    uninit_statehandler();
    start_RCP_timeout_timer();
    isRCPheroPage(1);
    showSystemTime(0);
    if (outOfRangeButton == nullptr && activity->window != nullptr) {
        const DFBRectangle rect{0, 0, 240, 320};
        lite_new_button(activity->window->box, &rect, nullptr, &outOfRangeButton);
        lite_on_button_press(outOfRangeButton, onOutOfRangeTap, nullptr);
    }
    setOutOfRangeButton(false);
    if (connectionStatus() != kOutOfRange) {
        UI_LOG_DEBUG("[%s][%d]:Rcp Connection is in range");
        // The link only queues the request, so the UI thread sends it
        // itself, ahead of the key battery's first report.
        rcp_ati(1);
        keyBatteryThread.start(keyBatteryReporter, nullptr);
        RcpContextStart(activity);
        return;
    }
    UI_LOG_DEBUG("[%s][%d]:Rcp Connection is out of range");
    rcpPopupViewSetup(kOutOfRangeText, nullptr, nullptr, nullptr, 0);
    devctrl_enable_tp_abs_report(true);
    setOutOfRangeButton(true);
    leavingOutOfRange.store(false);
    outOfRangeThread.start(outOfRangeWait, nullptr);
    restartStateHandler();
    stop_RCP_timeout_timer();
    showSystemTime(1);
    isRCPheroPage(0);
}

void detailStop(activity_t* activity)
{
    running = 0;
    fingerDown = 0;
    setOutOfRangeButton(false);
    isRCPheroPage(0);
    RcpContextStop(activity);
    keyBatteryThread.stop();
    leavingOutOfRange.store(true);
    outOfRangeThread.stop();
    if (pageBackground != nullptr) {
        lite_set_box_visible(LITE_BOX(pageBackground), 0);
    }
    stop_RCP_timeout_timer();
    restartStateHandler();
    showSystemTime(1);
    pageDisappeared(&detailPage);
}

// The list of built pages evicts the page: its window's widgets go, and the
// next appearance builds them anew.
void detailExit(activity_t*)
{
    pageUnregister(&detailPage);
    pageTearDown(&detailPage, forgetDetailWidgets);
}

void detailBack()
{
    UI_LOG_DEBUG("[%s][%d]:Enter");
    // Only a run begun out of range has the out-of-range wait to end.
    if (connectionStatus() == kOutOfRange && outOfRangeThread.requestStop()) {
        return;
    }
    if (outOfRangeThread.running()) {
        return;
    }
    rcpContextBackButton(0);
}

int detailEvent(int id, void*)
{
    if (id != kEventLeaveCode && id != kEventWeird && id != kEventCarStop && id != kEventRunning) {
        UI_LOG_DEBUG("[%s][%d]:Other Option");
    }
    switch (id) {
    case kEventLeaveCode: rcp_button(1); break;
    case kEventWeird: UI_LOG_DEBUG("[%s][%d]:In weird situation, %d", id); break;
    case kEventCarStop:
        UI_LOG_DEBUG("[%s][%d]:Stop car moving");
        rcpOnCarStop();
        break;
    case kEventRunning:
        UI_LOG_DEBUG("[%s][%d]:Set rcp running");
        RcpContextSetRcpRunning();
        break;
    case kEventRelease: resume_button_state(); break;
    case kEventBack: detailBack(); break;
    case kEventShowPopup: rcpPopupViewSetup(rcpTextId(), nullptr, nullptr, nullptr, 0); break;
    default: break;
    }
    return 0;
}

// Touches outside the pop-up: a vertical drag of 31 px or more moves the
// car while the finger holds the pressed arrow and stops it elsewhere; a
// lift stops it. A lift with a move open stops it whatever ST_CONN reads,
// and a touch-down while another is still down stops it too.
void carTouch(int action, int x, int y)
{
    const uiCtl_t* ctl = getUiControlObj();
    switch (action) {
    case ACTIVITY_MOUSE_DOWN:
        if (fingerDown != 0) {
            rcpState5SecondTouchDown();
        }
        fingerDown = 1;
        break;
    case ACTIVITY_MOUSE_MOVE:
        if (abs(ctl->dy) >= kCarDragMin && rcpStConn() == kMovementStConn) {
            if (isRcpButtonPress(x, y) != 0) {
                rcpOnCarMove(x, y);
            } else {
                rcpOnCarStop();
            }
        }
        break;
    case ACTIVITY_MOUSE_UP:
        // The control object has no release handler of its own to run.
        if (rcpStConn() == kMovementStConn || rcp_move_open() != 0) {
            rcpOnCarStop();
        }
        break;
    default: break;
    }
}

// Touches on the pop-up's list scroll it; a touch belongs to the list when
// it went down inside the shown list. Others go to the movement screen.
void detailMouse(int action, int x, int y)
{
    UI_LOG_DEBUG("[%s][%d]:Enter: x: %d, y:%d event:%d", x, y, action);
    uiCtl_t* ctl = getUiControlObj();
    const bool inList = rcpOverlayList != nullptr && checkIsInListField(rcpOverlayList, ctl->downX, ctl->downY) != 0;
    if (!inList) {
        carTouch(action, x, y);
    } else if (action == ACTIVITY_MOUSE_DOWN) {
        fingerDown = 1;
    }
    if (action == ACTIVITY_MOUSE_UP) {
        fingerDown = 0;
        rcpState5TouchUp();
    }
    if (!inList) {
        return;
    }
    switch (action) {
    case ACTIVITY_MOUSE_DOWN:
        dragStart(rcpOverlayList);
        listDragReference = 0;
        break;
    case ACTIVITY_MOUSE_MOVE:
        if (abs(ctl->dy) > kListDragSlop) {
            draging(rcpOverlayList, ctl->dy - listDragReference);
            listDragReference = ctl->dy;
        }
        break;
    case ACTIVITY_MOUSE_UP: dragEnd(rcpOverlayList, std::clamp(ctl->speedY, -kListMaxSpeed, kListMaxSpeed)); break;
    default: break;
    }
}

}  // namespace

int initHero5Act(activity_t* activity)
{
    return pageInit(activity, prepareSubheroActivity,
                    {mainCreate, mainWillAppear, mainStart, mainStop, mainExit, mainEvent});
}

int initHero51Act(activity_t* activity)
{
    return pageInit(activity, prepareSubheroActivity,
                    {detailCreate, detailWillAppear, detailStart, detailStop, detailExit, detailEvent, detailMouse});
}

void rcpTouchesBlocked(void)
{
    fingerDown = 0;
    rcpState5TouchUp();
}

int isRcpButtonPress(int x, int y)
{
    return rcpState5IsCarPressed(x, y);
}

int is_in_info_box(void)
{
    return 0;
}

void rcp_info_tap_inout_softkey(void)
{
    // The detail page builds no information box; its flag is always clear.
}
