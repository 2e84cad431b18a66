// Input of the run-in screen: every touch and key arrives at the main
// window, which lies transparent over the others. Touches become gestures
// (swipes, an upward drag back) and, through the hit test of the centre
// activity's window, presses and releases of its buttons; the power key held
// for 3 s opens the power-off menu on a thread of its own.
#include "activity_prepare.h"
#include "box_at_point.h"
#include "runin_log.h"
#include "runin_ui.h"
#include "thread_alive.h"

#include <lite/event_loop.h>

#include <atomic>
#include <pthread.h>

namespace {

constexpr int kPowerKey = 116;
constexpr int kHoldMs = 3000;
constexpr int kBackDragPx = 160;

// The power key: held since its key-down, and the time-out that opens the
// menu. Only the event loop's thread touches them.
bool g_powerKeyHeld = false;
int g_holdTimeout = -1;

// The power-off thread: its handle (zero once joined) and whether it still
// runs. The thread clears the flag as it ends, so a later long press can
// tell an ended thread from one that runs.
pthread_t g_powerOffThread{};
std::atomic<bool> g_powerOffRunning{false};

struct touch_t {
    bool down = false;
    int startX = 0;
    int startY = 0;
    int dragOffset = 0;
    bool released = false;
    int lastX = 0;
    int lastY = 0;
};
touch_t g_touch;

constexpr int kPressTypes[] = {0x8001, 0x8008, 0x800B};

bool takesPresses(const LiteBox* box)
{
    for (int t : kPressTypes) {
        if (static_cast<int>(box->type) == t) {
            return true;
        }
    }
    return false;
}

void* powerOffThread(void*)
{
    startPowerOffActivity();
    g_powerOffRunning.store(false);
    return nullptr;
}

// A press or release on the current centre window goes to the button under
// the point, as if it had been touched there.
void dispatchToBox(const DFBWindowEvent* event)
{
    if (runin_ui_busy()) {
        return;
    }
    // The current state's centre window is the one on show.
    activity_t* centre =
        runin_current_state() == RUNIN_STATE_POWER_OFF ? &g_runinPowerOffAct : &g_runinAct;
    LiteWindow* window = centre->window;
    if (window == nullptr || window->box == nullptr) {
        return;
    }
    int x = event->x;
    int y = event->y;
    int active = 0;
    LiteBox* box = getBoxAtPoint(window->box, &x, &y, &active);
    if (box == nullptr || !active || !takesPresses(box)) {
        return;
    }
    const bool down = event->type == DWET_BUTTONDOWN;
    LiteBoxMouseFunc handler = down ? box->OnButtonDown : box->OnButtonUp;
    if (handler != nullptr) {
        handler(box, x, y, event->button);
    }
}

void onRelease(int x, int y)
{
    runin_clear_ui_flags(RUNIN_UI_FINGER_DOWN | RUNIN_UI_RELEASE);
    const touch_t start = g_touch;
    g_touch.down = false;
    g_touch.dragOffset = 0;
    if (start.released && start.lastX == x && start.lastY == y) {
        return;
    }
    g_touch.released = true;
    g_touch.lastX = x;
    g_touch.lastY = y;
    if (!start.down || runin_ui_busy()) {
        return;
    }
    runin_set_ui_flags(RUNIN_UI_SWIPE);
    if (start.startX <= 119 && x > 120) {
        runin_swipe(-1);
    } else if (start.startX > 120 && x < 120) {
        runin_swipe(1);
    }
    runin_clear_ui_flags(RUNIN_UI_SWIPE);
    if (start.startY - y > kBackDragPx && runin_current_state() > RUNIN_STATE_RUNIN) {
        runin_fade_back();
    }
}

}  // namespace

int runin_on_window_event(LiteWindow*, DFBWindowEvent* event)
{
    switch (event->type) {
    case DWET_BUTTONDOWN:
        g_touch.down = true;
        g_touch.startX = event->x;
        g_touch.startY = event->y;
        runin_set_ui_flags(RUNIN_UI_FINGER_DOWN);
        dispatchToBox(event);
        break;
    case DWET_MOTION:
        if (runin_ui_flags() & RUNIN_UI_FINGER_DOWN) {
            g_touch.dragOffset = event->x - g_touch.startX;
        }
        break;
    case DWET_BUTTONUP:
        dispatchToBox(event);
        onRelease(event->x, event->y);
        break;
    default:
        break;
    }
    // The toolkit goes on with its own handling (keys reach intercept_key).
    return 0;
}

int intercept_key(LiteWindow*, DFBWindowEvent* event)
{
    runin_log_ui("[UI][%s] %d, evt->key_code: %d, evt->type: %X\n", __func__, 103, event->key_code,
                 static_cast<unsigned>(event->type));
    if (event->key_code != kPowerKey) {
        return 0;
    }
    if ((event->type & DWET_KEYDOWN) && !g_powerKeyHeld) {
        runin_log_ui("[UI]intercept_key: DWET_KEYDOWN\n");
        g_powerKeyHeld = true;
        lite_enqueue_window_timeout(kHoldMs, wakeupPowerOffMenu, 0, &g_holdTimeout);
    } else if (event->type & DWET_KEYUP) {
        g_powerKeyHeld = false;
        const DFBResult rc = lite_remove_window_timeout(g_holdTimeout);
        g_holdTimeout = -1;
        if (rc != DFB_OK) {
            return rc;
        }
        runin_log_ui("[UI]intercept_key: DWET_KEYUP\n");
    }
    return 0;
}

int wakeupPowerOffMenu(int)
{
    runin_log_ui("[UI]%s\n", __func__);
    if (g_powerOffRunning.load() && isThreadAlive(g_powerOffThread)) {
        return 0;
    }
    runin_join_power_off_thread();
    g_powerOffRunning.store(true);
    if (pthread_create(&g_powerOffThread, nullptr, powerOffThread, nullptr) != 0) {
        g_powerOffThread = pthread_t{};
        g_powerOffRunning.store(false);
    }
    return 0;
}

void runin_join_power_off_thread()
{
    if (g_powerOffThread != pthread_t{}) {
        pthread_join(g_powerOffThread, nullptr);
        g_powerOffThread = pthread_t{};
    }
}

void startPowerOffActivity()
{
    runin_log_ui("[UI]%s\n", __func__);
    popUpActivityToNextState(RUNIN_STATE_POWER_OFF);
}

void stopPowerOffActivity()
{
    runin_log_ui("[UI]%s\n", __func__);
    popOffActivityToNextState(RUNIN_STATE_POWER_OFF);
}
