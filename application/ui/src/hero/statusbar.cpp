// The status bar at the top of every page: lock state, clock and the key's battery.
#include "statusbar.h"

#include "activity_prepare.h"
#include "bounded_copy.h"
#include "box_geometry.h"
#include "font_by_tag.h"
#include "im_events.h"
#include "indicatorbar.h"
#include "key_root.h"
#include "lang_lookup.h"
#include "lang_widgets.h"
#include "layout_list.h"
#include "page_base.h"
#include "page_dump.h"
#include "page_thread.h"
#include "palette.h"
#include "picture_path.h"
#include "qas_message.h"
#include "screen_slots.h"
#include "statehandler.h"
#include "ui_log.h"
#include "ui_services.h"
#include "ui_state_class.h"
#include "vehicle_predicates.h"
#include "vehicle_update_record.h"
#include "widget_ops.h"

#include <lite/box.h>
#include <lite/image.h>
#include <lite/label.h>

#include <stdio.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <mutex>

activity_t statusAct;

namespace {

constexpr auto kBackgroundImage = picturePath("background_statusbar.png");
constexpr auto kLockedImage = picturePath("vehicle_locked_01.png");
constexpr auto kUnlockedImage = picturePath("vehicle_unlocked_01.png");

const DFBRectangle kBackgroundRect{0, 0, 240, 30};
const DFBRectangle kLockRect{2, 1, 44, 24};
const DFBRectangle kBatteryRect{184, 3, 50, 25};
const DFBRectangle kClockRect{60, 4, 120, 28};
constexpr int kClockSize = 16;

// Charging codes of the battery event; any other argument is the capacity.
constexpr intptr_t kBattCharging = 0xFFFD;
constexpr intptr_t kBattFull = 0xFFFE;
constexpr int kFullFrame = 4;
constexpr int kFrameCount = 5;
// The battery state goes to the MCU on every 31st frame.
constexpr int kFramesPerReport = 30;
constexpr long kFrameMs = 1000;

constexpr uint32_t kRkeActions = UR_CL | UR_CODING | UR_CBS;

constexpr uint32_t kBatteryReport = EC_BATT;

// The UI state machine's events.
enum {
    EVENT_STATE_CHANGED = 1,
    EVENT_RCP_DETAIL_SHOWN = 3,
    EVENT_SHOW_ICONS = 26,
    EVENT_DUMP = 60,
};

// Upper bounds for levels 0 to 10, compared with the capacity less kLevelBase; toBatteryLevel
// returns the index of the first bound that is not exceeded.
constexpr int batteryLevelThresholds[] = {0, 6, 12, 18, 24, 30, 36, 42, 48, 55, 62};
constexpr int kLevelBase = 38;

LiteImage* statusBarBackground;
LiteImage* vehicleLockIcon;
LiteImage* keyBatteryIcon;
LiteLabel* clockLabel;

uint8_t clockShown = 1;
// Rebuilt under the page mutex.
char clockText[36];

// Runs chargingAnimation. It is stopped while the RCP detail is shown and started again on the
// next state change.
PageThread chargingAnimThread{"statusbar anim"};
// Held around a frame and around a start or stop of the turning: once a stop
// has returned, no frame follows it.
std::mutex chargingAnimMutex;
// Whether the key charges, set by the battery events alone. Stopping the thread leaves it as it
// is, so a thread started later picks up the charging state without a new event.
std::atomic<uint8_t> chargingAnimRunning{0};

int onStatusEvent(void* owner, uint32_t type, uint32_t action, intptr_t argument);

const PageRegistration kRegistrations[] = {{EC_CLOCK, 0}, {EC_BATT, 0}, {EC_RKE, kRkeActions}};
// No handler table: the listener sorts the clock, battery and vehicle
// events itself, shown or not.
PageBase page = makePageBase("statusbar", kRegistrations, onStatusEvent);

void loadBatteryLevel(int level)
{
    char path[64];
    picturePathf(path, sizeof path, "keybattery_%02d.png", level);
    vek_lite_load_image(keyBatteryIcon, path);
}

void loadChargingFrame(int frame)
{
    // Frames count from 0 and the files from 01: frame 0 loads keybattery_charging_01.png, and
    // kFullFrame, 4, loads keybattery_charging_05.png.
    char path[64];
    picturePathf(path, sizeof path, "keybattery_charging_%02d.png", frame + 1);
    vek_lite_load_image(keyBatteryIcon, path);
}

void setLockIcon()
{
    if (vehicleLockIcon == nullptr) {
        return;
    }
    vek_lite_load_image(vehicleLockIcon, is_vehicle_complete_secure() ? kLockedImage : kUnlockedImage);
    redrawBoxInParent(LITE_BOX(vehicleLockIcon));
}

void redrawBar()
{
    if (statusAct.window != nullptr) {
        lite_draw_box(statusAct.window->box, nullptr, DFB_TRUE);
    }
}

void sendBatteryStatus()
{
    UI_LOG_DEBUG("[%s][%d]:send battery status");
    // Both values are clamped before they are narrowed to eight bits; a 300 would otherwise be
    // sent as 44 instead of 100.
    const int capacity = std::clamp(keyBatteryCapacity(), 0, 100);
    const int health = std::clamp(keyBatteryHealth(), 0, 100);
    soc_and_soh_of_key_battery(static_cast<uint8_t>(capacity), static_cast<uint8_t>(health));
}

// Takes an unused pointer because waitUntil calls it as its wake condition.
bool keyCharging(void*)
{
    return chargingAnimRunning.load() != 0;
}

// Draws the next frame unless the turning was stopped meanwhile; false then.
bool chargingFrame(int* frame)
{
    // The flag is tested and the frame drawn under one lock, so stopChargingAnimation either waits
    // for this frame to finish or prevents it.
    const std::lock_guard<std::mutex> lock(chargingAnimMutex);
    const bool charging = keyCharging(nullptr);
    if (charging) {
        // The index is left one past the frame just drawn, so after frame 4 it is 5 and goes back
        // to 0 here.
        if (*frame > kFrameCount - 1) {
            *frame = 0;
        }
        updateChargingIcon(*frame);
        ++*frame;
    }
    return charging;
}

// Waits while the key does not charge; while it charges, turns the five
// charging frames once a second. It ends on a stop, in a wait or a pause.
void chargingAnimation(PageThread* self, void*)
{
    int frame = 0;
    int count = 0;
    for (;;) {
        if (!keyCharging(nullptr)) {
            frame = 0;
            count = 0;
            if (!self->waitUntil(keyCharging, nullptr)) {
                return;
            }
        }
        // The charging may have stopped since the test above; going round again leads to the wait
        // without a pause or a count.
        if (!chargingFrame(&frame)) {
            continue;
        }
        if (!self->sleepMs(kFrameMs)) {
            return;
        }
        // The count climbs from 0 to 30 over thirty frames; the next frame finds 30, sends the
        // report and starts again at 0. With one frame a second that is about every 31 seconds of
        // charging.
        if (count != kFramesPerReport) {
            ++count;
        } else {
            sendBatteryStatus();
            count = 0;
        }
    }
}

int onStatusEvent(void*, uint32_t type, uint32_t action, intptr_t argument)
{
    switch (type) {
    case EC_CLOCK:
        UI_LOG_DEBUG("[%s][%d]:receive EC_CLOCK notify");
        update_current_time();
        break;
    case EC_BATT:
        UI_LOG_DEBUG("[%s][%d]:receive EC_BATT notify %d", static_cast<int>(argument));
        // The turning has to stop before the full picture is loaded, or a late frame of the
        // animation could replace it.
        if (argument == kBattFull) {
            UI_LOG_DEBUG("[%s][%d]:BATT_FULL");
            stopChargingAnimation();
            updateChargingIcon(kFullFrame);
        } else if (argument == kBattCharging) {
            UI_LOG_DEBUG("[%s][%d]:BATT_CHARGING");
            startChargingAnimation();
        } else {
            UI_LOG_DEBUG("[%s][%d]:BATT_DISCHARGING");
            stopChargingAnimation();
            if (keyBatteryIcon != nullptr) {
                // Neither code matched, so the argument is the capacity itself and picks the
                // picture directly.
                loadBatteryLevel(toBatteryLevel(static_cast<int>(argument)));
                redrawBoxInParent(LITE_BOX(keyBatteryIcon));
            }
            statehandler_t* handler = get_statehandler();
            // A capacity event alone does not mean that the cable is out: the unplug hook runs
            // only when there is no external power either.
            if (!onExternalPower() && handler->usbUnplug != nullptr) {
                handler->usbUnplug();
            }
        }
        break;
    case EC_RKE:
        if (action == UR_CL) {
            UI_LOG_DEBUG("[%s][%d]:receive EC_RKE UR_CL notify");
            setLockIcon();
        } else if (action == UR_CODING) {
            // A coding change can switch between the 12 and 24 hour clock or change the language
            // of AM and PM, so the text is built again.
            update_current_time();
        }
        break;
    default:
        break;
    }
    return 0;
}

void buildWidgets(activity_t* activity)
{
    LiteBox* box = activity->window->box;
    statusBarBackground = vek_lite_new_image(box, kBackgroundRect, kBackgroundImage);
    vehicleLockIcon = vek_lite_new_image(box, kLockRect, kLockedImage);

    const int level = toBatteryLevel(keyBatteryCapacity());
    if (lite_new_image(box, &kBatteryRect, nullptr, &keyBatteryIcon) == DFB_OK) {
        // Only the still picture is chosen here. The frames start turning once onStatusEvent
        // receives the charging code and sets the flag.
        if (keyBatteryChargingCode() == kBattCharging) {
            loadChargingFrame(0);
        } else {
            loadBatteryLevel(level);
        }
    }
    setLockIcon();

    // If the label cannot be made, the clock goes without one: update_current_time and
    // showSystemTime test the pointer before they use it.
    if (lite_new_label(box, &kClockRect, nullptr, kClockSize, &clockLabel) == DFB_OK) {
        lite_set_label_color(clockLabel, &Colors[PALETTE_GREY]);
        updateFontTypeByTag(clockLabel, "LS_CLOCKTIME");
        lite_set_label_alignment(clockLabel, LITE_LABEL_CENTER);
    }
    update_current_time();
}

int onCreate(int, activity_t* activity)
{
    if (pageCreate(&page, activity, buildWidgets) != 0) {
        return 1;
    }
    // Asks for a battery report now that the page is created, since the charging flag changes only
    // when such an event is handled.
    requestBatteryEvent(kBatteryReport);
    // The animation draws from its own thread: it ends before the toolkit
    // goes away with the process.
    chargingAnimThread.hookExit();
    createChargingAnimation();
    return 0;
}

void onExit(activity_t* activity)
{
    // The thread draws into the battery icon, so it is stopped before the page is unregistered and
    // its layout list cleared.
    destroyChargingAnimation();
    pageUnregister(&page);
    clearUiLayoutList(activity);
}

void showIcons(int visible)
{
    setVisible(keyBatteryIcon, visible);
    setVisible(vehicleLockIcon, visible);
}

int onEvent(int id, void*)
{
    switch (id) {
    case EVENT_STATE_CHANGED:
        showSystemTime(1);
        showIcons(1);
        // The thread is made again here after the RCP detail had ended it. It begins at frame 0 if
        // the key still charges and otherwise waits.
        createChargingAnimation();
        break;
    case EVENT_RCP_DETAIL_SHOWN:
        showSystemTime(0);
        showIcons(0);
        destroyChargingAnimation();
        break;
    case EVENT_SHOW_ICONS:
        showIcons(1);
        break;
    case EVENT_DUMP: {
        // Pages built in the background dump while the bars may still be
        // being made on the lifecycle thread: their widgets are read only
        // once the bar is marked created, else the lines stay empty.
        const bool made = isActivityCreated(&statusAct) != 0;
        const PageDumpLock dumping;
        pageDumpImage(&page, made ? vehicleLockIcon : nullptr);
        pageDumpImage(&page, made ? keyBatteryIcon : nullptr);
        pageDumpLabel(&page, made ? clockLabel : nullptr);
        // The indicator bar writes its lines while the dump lock taken above is still held.
        if (indicatorAct.onEvent != nullptr) {
            indicatorAct.onEvent(EVENT_DUMP, nullptr);
        }
        break;
    }
    default:
        break;
    }
    return 0;
}

// Runs with chargingAnimMutex held by the start or stop that calls it. That mutex is not
// recursive, so nothing called from here may start or stop the turning again on the same thread.
void renewAfterChange()
{
    UI_LOG_DEBUG("[%s][%d]:Enters, before renew");
    renewInactivityTimer();
}

}  // namespace

// Takes the first threshold that reaches the capacity less 38. A capacity of 50 gives 12 and so
// level 2; 38 or less gives level 0; 100 gives 62 and level 10. Level 11 remains for values above
// 100.
int toBatteryLevel(int capacity)
{
    int level = 11;
    for (int i = 0; i < 11; ++i) {
        if (batteryLevelThresholds[i] >= capacity - kLevelBase) {
            level = i;
            break;
        }
    }
    UI_LOG_DEBUG("[%s][%d]:toBatteryLevel %d by capacity: %d\n", level, capacity);
    return level;
}

void statusbarHeadSwitch(int show)
{
    setVisible(statusBarBackground, show);
}

void showSystemTime(uint8_t show)
{
    // An unchanged value returns early, which spares a redraw of the whole bar on each clock
    // event.
    if (clockShown == show) {
        return;
    }
    // Recorded even without a label, because update_current_time reads it to decide whether the
    // clock needs drawing.
    clockShown = show;
    if (clockLabel != nullptr) {
        lite_set_box_visible(LITE_BOX(clockLabel), show);
    }
    redrawBar();
}

// Builds the text in clockText under the page mutex, hands it to the label, makes the clock
// visible outside the RCP detail page and draws it. Clock events, coding events and the building
// of the bar all come through here.
void update_current_time(void)
{
    const PageLock lock(&page);
    char time[30] = "";
    readCurrentTime(time, sizeof time);
    if (keyClockTwelveHour()) {
        const time_t now = keyroot::now();
        struct tm local {};
        localtime_r(&now, &local);
        // Hours 12 to 23 take the PM text and 0 to 11 the AM text. The time can fill 29
        // characters, which with the space leaves five bytes for the suffix; snprintf cuts off
        // anything longer.
        snprintf(clockText, sizeof clockText, "%s %s", time,
                 get_lang_str_by_tag(local.tm_hour > 11 ? "LS_AC_LABEL_PM" : "LS_AC_LABEL_AM"));
    } else {
        snprintf(clockText, sizeof clockText, "%s", time);
    }
    if (clockLabel != nullptr) {
        vek_lite_set_label_text_by_str(clockLabel, clockText);
    }
    // On the RCP detail page the clock stays hidden although its text is kept up to date, so a
    // minute change does not bring it back.
    if (!isRcpDetailHeroPage(get_current_ui_state())) {
        showSystemTime(1);
    }
    // A label's new text shows only at its next draw: the shown clock is
    // drawn again, or it would keep the minute it first showed.
    if (clockShown != 0 && clockLabel != nullptr) {
        redrawBoxInParent(LITE_BOX(clockLabel));
    }
}

void updateChargingIcon(int frame)
{
    if (keyBatteryIcon == nullptr) {
        return;
    }
    loadChargingFrame(frame);
    redrawBoxInParent(LITE_BOX(keyBatteryIcon));
}

void createChargingAnimation(void)
{
    // State changes call this repeatedly; the test keeps a thread that already runs instead of
    // starting a second time.
    if (!chargingAnimThread.running()) {
        chargingAnimThread.start(chargingAnimation, nullptr);
    }
}

void destroyChargingAnimation(void)
{
    chargingAnimThread.stop();
}

void startChargingAnimation(void)
{
    const std::lock_guard<std::mutex> lock(chargingAnimMutex);
    // Only the change from not charging to charging counts: repeated charging events neither wake
    // the thread nor renew the inactivity timer.
    if (chargingAnimRunning.load() == 0) {
        // The flag is set before the wake, because the woken thread tests it through keyCharging
        // and would go on waiting if it were still 0.
        chargingAnimRunning.store(1);
        chargingAnimThread.wake();
        renewAfterChange();
    }
}

void stopChargingAnimation(void)
{
    const std::lock_guard<std::mutex> lock(chargingAnimMutex);
    if (chargingAnimRunning.load() != 0) {
        // No wake is needed: a thread in its pause finds the flag cleared on its next round,
        // within about a second, and goes into the wait. The icon is left to the caller, which
        // loads the full picture or the level.
        chargingAnimRunning.store(0);
        renewAfterChange();
    }
}

int initStatusbarAct(activity_t* activity)
{
    // The bar has no handlers for appearing, start or stop; its thread and registration last from
    // onCreate to onExit.
    return pageInit(activity, prepareStatusbarActivity, {onCreate, nullptr, nullptr, nullptr, onExit, onEvent});
}
