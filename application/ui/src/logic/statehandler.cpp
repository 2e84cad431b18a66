// The state handler: inactivity, the power states and the start screen with its waiting donut.
#include "statehandler.h"

#include "devctrl.h"
#include "fade.h"
#include "logging.h"
#include "overlay_requests.h"
#include "pages.h"
#include "picture_path.h"
#include "state.h"
#include "ui_activity.h"
#include "ui_log.h"
#include "ui_services.h"

#include <lite/box.h>
#include <lite/event_loop.h>
#include <lite/image.h>
#include <lite/window.h>

#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

namespace {

constexpr int32_t kInactivityMs = 15000;
constexpr int32_t kInactivityAfterLockMs = 30000;
// Fourteen frames of 71 ms make one turn in 994 ms, about a second.
constexpr int kDonutFrames = 14;
constexpr useconds_t kDonutFrameUs = 71000;
constexpr auto kStartScreen = picturePath("start_screen_normal.png");
// The index runs from 0 to 13 and is padded to two digits, so the names end in 00 to 13.
constexpr const char* kDonutFrame = "overlay_donut_grey_%02d.png";

// The function pointers in this single instance are null until init_statehandler has run, which is
// why the entry points for outside callers test initialised first.
statehandler_t handler;
// Set only after the pointers and the state are filled in, so a thread that reads true also sees
// the finished handler.
std::atomic<bool> initialised{false};
// Serialises writers only. Readers load the atomic state without this lock.
pthread_mutex_t stateMutex = PTHREAD_MUTEX_INITIALIZER;
// Guards the two request bytes, which are plain fields and not atomic.
pthread_mutex_t flagsMutex = PTHREAD_MUTEX_INITIALIZER;
pthread_mutex_t actionMutex = PTHREAD_MUTEX_INITIALIZER;
uint8_t actionRunning;

// An entry is null when its image could not be created.
LiteImage* donut[kDonutFrames];
std::atomic<bool> donutRunning{false};
std::atomic<bool> donutLeft{false};
// Queued and shown frames are counted apart, so that stopDonut can tell whether a frame is still
// waiting on the UI thread.
std::atomic<unsigned> donutQueued{0};
std::atomic<unsigned> donutShown{0};

int getState(void)
{
    return handler.state.load();
}

void setState(int state)
{
    log_debug(LOG_MODULE_VEK_UI, "statehandler state: %d", state);
    pthread_mutex_lock(&stateMutex);
    handler.state.store(state);
    pthread_mutex_unlock(&stateMutex);
}

void renewTimer(void)
{
    handler.timer.refresh(&handler.timer);
}

// Takes seconds while the timer counts in milliseconds: 30 becomes 30000.
void setTimeout(int seconds)
{
    handler.timer.resetTimeout(&handler.timer, seconds * 1000);
}

void nothing(void) {}

// The member pointer selects which of the two request bytes is written, so both share one locked
// path.
void setRequest(uint8_t statehandler_t::*field, uint8_t value)
{
    pthread_mutex_lock(&flagsMutex);
    handler.*field = value;
    pthread_mutex_unlock(&flagsMutex);
}

uint8_t readRequest(uint8_t statehandler_t::*field)
{
    if (!initialised.load()) {
        return 0;
    }
    pthread_mutex_lock(&flagsMutex);
    const uint8_t value = handler.*field;
    pthread_mutex_unlock(&flagsMutex);
    return value;
}

void setSuspendRequired(void)
{
    log_info(LOG_MODULE_LIFECYCLE_MANAGER, "setSuspendRequired");
    setRequest(&statehandler_t::suspendRequired, 1);
}

void unsetSuspendRequired(void)
{
    log_info(LOG_MODULE_LIFECYCLE_MANAGER, "unsetSuspendRequired");
    setRequest(&statehandler_t::suspendRequired, 0);
}

void setPowerOffRequired(void) { setRequest(&statehandler_t::powerOffRequired, 1); }
void unsetPowerOffRequired(void) { setRequest(&statehandler_t::powerOffRequired, 0); }

void do_suspend_action(void)
{
    handler.setSuspendRequired();
}

// In the run state the key acts like an elapsed inactivity period: it raises the suspend request
// and returns 0. In any other state it withdraws the request and returns 1.
int shortpress(void)
{
    if (handler.state.load() == STATEHANDLER_RUN) {
        log_info(LOG_MODULE_VEK_UI, "io shortpress");
        return on_inactivity_timeout(nullptr);
    }
    log_info(LOG_MODULE_LIFECYCLE_MANAGER, "shortpress detected");
    handler.unsetSuspendRequired();
    return 1;
}

// Acts only in soft suspend, where it withdraws the suspend request and gives the user a fresh
// inactivity period.
void usbUnplug(void)
{
    if (handler.state.load() != STATEHANDLER_SOFT_SUSPEND) {
        return;
    }
    log_info(LOG_MODULE_LIFECYCLE_MANAGER, "usb unplug detected");
    handler.unsetSuspendRequired();
    handler.renewTimer();
}

// The next frame of the donut, on the UI thread: the toolkit's boxes are
// only ever changed there.
int showDonutFrame(int i)
{
    // Adding 13 before the modulo keeps the index from going negative: frame 0 hides frame 13,
    // frame 5 hides frame 4.
    LiteImage* previous = donut[(i + kDonutFrames - 1) % kDonutFrames];
    LiteImage* next = donut[i % kDonutFrames];
    if (previous != nullptr && next != nullptr) {
        lite_set_box_visible(LITE_BOX(previous), 0);
        lite_set_box_visible(LITE_BOX(next), 1);
    }
    // Counted even when an image is missing and nothing was switched, otherwise stopDonut would
    // wait for this frame until its limit.
    ++donutShown;
    return 0;
}

// The donut turns one frame every 71 ms until the process ends.
void* donutLoop(void*)
{
    for (int i = 0; donutRunning.load(); i = (i + 1) % kDonutFrames) {
        // Only frames that were really queued are counted, because a refused one will never run
        // and raise donutShown.
        if (lite_enqueue_window_timeout(0, showDonutFrame, i, nullptr) == DFB_OK) {
            ++donutQueued;
        }
        usleep(kDonutFrameUs);
    }
    // From here on donutQueued no longer changes, so comparing it with donutShown gives a final
    // answer.
    donutLeft.store(true);
    return nullptr;
}

// A process that ends without the reboot stops the donut, and lets the
// frames it queued run, before the toolkit's records go.
void stopDonut(void)
{
    donutRunning.store(false);
    // Waits for the loop to leave and for its last frame to run, in steps of 7.1 ms. The limit of
    // 200 steps, about 1.4 s, keeps the exit from hanging if the UI thread no longer runs its
    // queue.
    for (int i = 0; i < 200 && !(donutLeft.load() && donutShown.load() == donutQueued.load()); ++i) {
        usleep(kDonutFrameUs / 10);
    }
}

LiteImage* addImage(LiteWindow* window, int x, int y, int w, int h, const char* path)
{
    DFBRectangle rect = {x, y, w, h};
    LiteImage* image = nullptr;
    if (lite_new_image(window->box, &rect, nullptr, &image) != DFB_OK) {
        return nullptr;
    }
    lite_load_image(image, path);
    return image;
}

}  // namespace

statehandler_t* get_statehandler(void)
{
    return &handler;
}

// The order matters: the timer starts last, because its callback calls through
// handler.setSuspendRequired, which must be set by then.
void init_statehandler(void)
{
    timer_setup(&handler.timer);
    handler.getState = getState;
    handler.suspendRequired = 0;
    handler.powerOffRequired = 0;
    handler.setState = setState;
    handler.renewTimer = renewTimer;
    handler.setTimeout = setTimeout;
    handler.nothing = nothing;
    handler.softkey = softkey_handler;
    handler.shortpress = shortpress;
    handler.usbUnplug = usbUnplug;
    handler.showGoodbye = show_goodbye_screen;
    handler.setSuspendRequired = setSuspendRequired;
    handler.unsetSuspendRequired = unsetSuspendRequired;
    handler.setPowerOffRequired = setPowerOffRequired;
    handler.unsetPowerOffRequired = unsetPowerOffRequired;
    handler.feedbackFlag.store(0);
    handler.state.store(STATEHANDLER_RUN);
    initialised.store(true);
    handler.timer.start(&handler.timer, kInactivityMs, 1, on_inactivity_timeout, nullptr);
}

void restartStateHandler(void)
{
    UI_LOG_DEBUG("[%s][%d]:Enter");
    handler.timer.start(&handler.timer, kInactivityAfterLockMs, 1, on_inactivity_timeout, nullptr);
}

void uninit_statehandler(void)
{
    handler.timer.stop(&handler.timer);
}

void renewInactivityTimer(void)
{
    if (initialised.load()) {
        handler.renewTimer();
    }
}

int statehandlerShortpress(void)
{
    return initialised.load() ? handler.shortpress() : 0;
}

uint8_t isSuspendRequired(void)
{
    return readRequest(&statehandler_t::suspendRequired);
}

uint8_t isPowerOffRequired(void)
{
    return readRequest(&statehandler_t::powerOffRequired);
}

// Reached from the timer and from a short press, possibly at the same time. The first caller
// raises the suspend request. A second one that finds actionRunning set returns 0 without doing
// anything.
int on_inactivity_timeout(void*)
{
    UI_LOG_DEBUG("[%s][%d]:enter");
    pthread_mutex_lock(&actionMutex);
    if (actionRunning != 1) {
        actionRunning = 1;
        // The lock is released during the action, so an overlapping caller sees the flag and
        // leaves instead of waiting.
        pthread_mutex_unlock(&actionMutex);
        UI_LOG_DEBUG("[%s][%d]:before do_suspend_action");
        do_suspend_action();
        UI_LOG_DEBUG("[%s][%d]:after do_suspend_action");
        pthread_mutex_lock(&actionMutex);
        actionRunning = 0;
    }
    pthread_mutex_unlock(&actionMutex);
    UI_LOG_DEBUG("[%s][%d]:end");
    return 0;
}

namespace {

enum class Softkey { Nothing, MainHero, Event34, Rcp, PowerOff, Feedback, Waiting, Subhero };

// The back key's short press by the current UI state.
constexpr Softkey kSoftkey[UI_STATE_COUNT] = {
    Softkey::Nothing,  Softkey::MainHero, Softkey::MainHero, Softkey::MainHero, Softkey::MainHero,
    Softkey::Subhero,  Softkey::Event34,  Softkey::Subhero,  Softkey::Subhero,  Softkey::Event34,
    Softkey::Subhero,  Softkey::Event34,  Softkey::Subhero,  Softkey::Subhero,  Softkey::Rcp,
    Softkey::Subhero,  Softkey::Subhero,  Softkey::Subhero,  Softkey::Subhero,  Softkey::Subhero,
    Softkey::Subhero,  Softkey::Subhero,  Softkey::Subhero,  Softkey::Subhero,  Softkey::Subhero,
    Softkey::Subhero,  Softkey::Subhero,  Softkey::Subhero,  Softkey::Subhero,  Softkey::Nothing,
    Softkey::Nothing,  Softkey::Nothing,  Softkey::Nothing,  Softkey::PowerOff, Softkey::Feedback,
    Softkey::Subhero,  Softkey::Waiting,
};

void sendToCurrent(uiStateEntry_t* row, int id)
{
    if (row->activity != nullptr && row->activity->onEvent != nullptr) {
        row->activity->onEvent(id, nullptr);
    }
}

}  // namespace

// Looks up the action in kSoftkey by the current state: state 5 fades out the sub-page, state 6
// sends event 34 to its own activity, state 29 does nothing. The result is 0 in each case.
int softkey_handler(void)
{
    uiCtl_t* ctl = getUiControlObj();
    uiStateEntry_t* row = ctl->current;
    // kSoftkey has 37 entries, so a state outside 0 to 36 must not reach the lookup.
    if (row == nullptr || row->state < 0 || row->state >= UI_STATE_COUNT) {
        return 0;
    }
    switch (kSoftkey[row->state]) {
    case Softkey::Nothing:
        break;
    case Softkey::MainHero:
        fadeOutMainHero(ctl);
        break;
    case Softkey::Event34:
        sendToCurrent(row, 34);
        break;
    case Softkey::Rcp:
        // Inside the info box the key goes to the box, and only outside it does the page get event
        // 31.
        if (is_in_info_box()) {
            rcp_info_tap_inout_softkey();
        } else {
            sendToCurrent(row, 31);
        }
        break;
    case Softkey::PowerOff:
        stopPowerOffActivity(0);
        break;
    case Softkey::Feedback: {
        activity_t* feedback = getFeedbackAct();
        if (feedback != nullptr && feedback->onEvent != nullptr) {
            feedback->onEvent(13, nullptr);
        }
        break;
    }
    case Softkey::Waiting:
        // A waiting page without an OK button ignores the key.
        if (hasOKButton()) {
            stopWaitingPage();
        }
        break;
    case Softkey::Subhero:
        fadeOutSubhero(ctl);
        break;
    }
    return 0;
}

// When the power-off overlay is not current, this sets the goodbye flag and starts the overlay
// without drawing. When it is current, the screen is drawn at once.
int show_goodbye_screen(int)
{
    if (getCurrentUiState() != UI_STATE_POWEROFF) {
        setShowGoodbey(1);
        startPowerOffActivity(0);
        return 0;
    }
    ui_goodbye_screen();
    return 0;
}

void ui_goodbye_screen(void)
{
    UI_LOG_DEBUG("[%s][%d]:Enter");
    devctrl_enable_tp(false);
    LiteWindow* main = getMainWindow();
    if (main == nullptr) {
        return;
    }
    main->box->catches_all_events = 0;
    addImage(main, 0, 0, 240, 320, kStartScreen);
    lite_set_window_opacity(main, 255);
    lite_draw_box(main->box, nullptr, DFB_TRUE);
    for (int i = 0; i < kDonutFrames; ++i) {
        char path[80];
        picturePathf(path, sizeof path, kDonutFrame, i);
        donut[i] = addImage(main, 0, 207, 240, 70, path);
        if (donut[i] != nullptr) {
            // All frames start hidden. The loop's first tick then shows frame 0, and from there
            // each tick hides one and shows the next.
            lite_set_box_visible(LITE_BOX(donut[i]), 0);
        }
    }
    // The exchange lets only one caller start the thread. A later call finds true and returns.
    if (donutRunning.exchange(true)) {
        return;
    }
    pthread_t thread;
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
    if (pthread_create(&thread, &attr, donutLoop, nullptr) != 0) {
        // Cleared again so that a later call can try to start the thread.
        donutRunning.store(false);
    } else {
        // Registered only once a loop exists. The thread is detached and cannot be joined, so
        // stopDonut relies on donutLeft instead.
        atexit(stopDonut);
    }
    pthread_attr_destroy(&attr);
}

// --- What the application core reads -----------------------------------------

int statehandler_get_state(void)
{
    // Before init_statehandler this gives 0, which is none of the named states 1, 5 and 6.
    return initialised.load() ? handler.state.load() : 0;
}

void statehandler_set_feedback_flag(void)
{
    if (initialised.load()) {
        handler.feedbackFlag.store(1);
    }
}
