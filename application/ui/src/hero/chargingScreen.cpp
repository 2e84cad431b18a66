// The charging screen of a key started on its charger: the turning key battery in a window and event loop of its own.
#include "chargingScreen.h"

#include "lang_lookup.h"
#include "logging.h"
#include "page_thread.h"
#include "pages.h"
#include "picture_path.h"
#include "thread_handler_api.h"
#include "ui_log.h"

#include <lite/box.h>
#include <lite/event_loop.h>
#include <lite/image.h>
#include <lite/window.h>


// Shows a turning battery picture in a window of its own, served by two threads: a supervised one
// that runs the window's events and a PageThread that swaps the frames. initChargingScreen builds
// the window and its images before it starts the event thread, and deinitChargingScreen stops both
// threads before it destroys the window. The window pointer and the frame array are shared without
// a lock here, so start and stop have to keep that order. A key release reaches the lifecycle
// thread through the atomic flag.
unsigned long liteThreadId;
std::atomic<uint8_t> powerOffButton{0};

namespace {

constexpr int kFrameCount = 5;
constexpr int kPathSize = 256;
constexpr unsigned kEventLoopBudgetSec = 2;
constexpr unsigned kEventLoopCycleUs = 1000;
constexpr long kFrameMs = 1000;
constexpr unsigned kPowerKey = 116;
constexpr uint8_t kOpaque = 255;
constexpr auto kBackground = picturePath("background_overlay.png");

const DFBRectangle kScreen{0, 0, 240, 320};
const DFBRectangle kFrameBox{0, 80, 240, 160};

LiteWindow* chargingScreenWindow;
LiteImage* chargingFrames[kFrameCount];
// Started and stopped by the lifecycle thread only.
PageThread chargingAnimation{"charging frames"};

void showFrame(int frame, bool visible)
{
    // An entry is null where the image could not be created or the screen is down; that frame is
    // then skipped.
    if (chargingFrames[frame] != nullptr) {
        lite_set_box_visible(LITE_BOX(chargingFrames[frame]), visible ? 1 : 0);
    }
}

// The on/off key released on the screen; a press alone does not count.
int powerKeyFilter(LiteWindow*, DFBWindowEvent* event)
{
    if (event->key_code == static_cast<int>(kPowerKey) && (event->type & DWET_KEYUP) != 0) {
        log_info(LOG_MODULE_VEK_UI, "io button press detected");
        powerOffButton.store(1);
    }
    return 0;
}

void buildScreen()
{
    LiteBox* box = chargingScreenWindow->box;
    LiteImage* background = nullptr;
    if (lite_new_image(box, &kScreen, nullptr, &background) == DFB_OK) {
        lite_load_image(background, kBackground);
    }
    for (int i = 0; i < kFrameCount; ++i) {
        char path[kPathSize];
        // Files count from 1 and the array from 0: index 0 loads ..._01.png and index 4 loads
        // ..._05.png.
        picturePathf(path, sizeof path, "keybattery_charging_large_%02d.png", i + 1);
        chargingFrames[i] = nullptr;
        if (lite_new_image(box, &kFrameBox, nullptr, &chargingFrames[i]) == DFB_OK) {
            lite_load_image(chargingFrames[i], path);
            // The frames lie on top of each other in the same box, so they start hidden and the
            // animation shows one at a time.
            lite_set_box_visible(LITE_BOX(chargingFrames[i]), 0);
        }
    }
}

}  // namespace

int initChargingScreen(void)
{
    UI_LOG_DEBUG("[%s][%d]:Before create charging window\n");
    if (lite_new_window(nullptr, &kScreen, DWCAPS_ALPHACHANNEL, nullptr, nullptr, &chargingScreenWindow) != DFB_OK) {
        // Null marks the screen as not built; deinitChargingScreen and chargingScreenThread both
        // test for it.
        chargingScreenWindow = nullptr;
        return -1;
    }
    buildScreen();
    chargingScreenWindow->handle_keys = 1;
    lite_on_window_event(chargingScreenWindow, powerKeyFilter);
    lite_set_window_opacity(chargingScreenWindow, kOpaque);
    start_lite_window_event_loop(chargingScreenWindow);
    // Started last, so that the thread's first pass finds the window, its images and the key
    // filter in place.
    liteThreadId = start_thread(chargingScreenThread, nullptr, kEventLoopBudgetSec, kEventLoopCycleUs);
    return 0;
}

void deinitChargingScreen(void)
{
    // No frame may be touched once the window is gone.
    stopChargingscreenAnimation();
    if (chargingScreenWindow == nullptr) {
        return;
    }
    // The event thread has to end before the window is closed and destroyed, because
    // chargingScreenThread works on the same pointer.
    stop_thread_blocking(liteThreadId);
    liteThreadId = 0;
    stop_lite_window_event_loop(chargingScreenWindow);
    lite_close_window(chargingScreenWindow);
    lite_destroy_window(chargingScreenWindow);
    chargingScreenWindow = nullptr;
    // Cleared together with the window, so that a later showFrame does nothing.
    for (LiteImage*& frame : chargingFrames) {
        frame = nullptr;
    }
}

int startChargingscreenAnimation(void)
{
    // A start while the animation runs counts as success and leaves the running thread alone.
    if (chargingAnimation.running()) {
        return 0;
    }
    return chargingAnimation.start(chargingscreen_AnimationThreadHandler, nullptr);
}

void stopChargingscreenAnimation(void)
{
    if (!chargingAnimation.started()) {
        return;
    }
    chargingAnimation.stop();
    // Hiding comes after the stop; the other way round, the thread could show a frame again.
    for (int i = 0; i < kFrameCount; ++i) {
        showFrame(i, false);
    }
}

void setPowerOffButton(uint8_t flag)
{
    powerOffButton.store(flag);
}

uint8_t getPowerOffButton(void)
{
    return powerOffButton.load();
}

void* chargingScreenThread(void*)
{
    if (chargingScreenWindow != nullptr) {
        lite_window_event_loop_non_cyclic(chargingScreenWindow, 0);
    }
    return nullptr;
}

// Stopped only in its pause: a frame's toolkit calls and log line always
// complete.
void chargingscreen_AnimationThreadHandler(PageThread* self, void*)
{
    int count = 0;
    do {
        if (count > kFrameCount - 1) {
            count = 0;
        }
        // The frame to hide is the one before, wrapping at the start: count 3 hides frame 2, count
        // 0 hides frame 4.
        const int prev = count == 0 ? kFrameCount - 1 : count - 1;
        UI_LOG_DEBUG("[%s][%d]:prev:%d, count:%d", prev, count);
        showFrame(prev, false);
        showFrame(count, true);
        ++count;
    } while (self->sleepMs(kFrameMs));
}
