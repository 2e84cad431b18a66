// The fixed windows of the UI. Each is made once by the bring-up, in the
// order that stacks them; the getters may be asked from any thread, also
// before the window exists.
#include "ui_activity.h"

#include "info_manager_slots.h"
#include "key_input.h"
#include "ui_log.h"
#include "ui_services.h"
#include "vek-zol.h"

#include <lite/window.h>

namespace {

// DirectFB's window option that scales the content when the bounds change.
constexpr DFBWindowOptions kScaleOption = static_cast<DFBWindowOptions>(0x10000);
// Vehicle data the main window asks for: the key battery.
constexpr uint32_t kBatteryUpdate = 8;

// Written by the create functions and read by the getters from any thread, so both sides use
// atomic operations instead of plain access.
LiteWindow* backWin;
LiteWindow* lockScreenWin;
LiteWindow* statusWin;
LiteWindow* indicatorWin;
LiteWindow* preconditionWin;
LiteWindow* temperatureWin;
LiteWindow* batterylowWin;
LiteWindow* poweroffWin;
LiteWindow* feedbackWin;
LiteWindow* climatefeedbackWin;
LiteWindow* dialogWin;
LiteWindow* fadeWin;
LiteWindow* mainWin;
LiteWindow* vehicleimgWin;

// Takes the pointer by reference because the atomic read has to act on the shared variable, not on
// a copy. Acquire matches the release of the writers, so whoever gets a window also sees its
// setup.
LiteWindow* load(LiteWindow* const& global)
{
    return __atomic_load_n(&global, __ATOMIC_ACQUIRE);
}

// Comes last in a create function: settings made before the release store are visible to every
// thread that gets the pointer, later ones need not be. The window is then registered under its
// activity type.
void publish(LiteWindow*& global, LiteWindow* window, int type)
{
    __atomic_store_n(&global, window, __ATOMIC_RELEASE);
    setActivityTypeWindow(type, window);
}

int newWindow(LiteWindow** window, int x, int y, int w, int h, DFBWindowCapabilities caps)
{
    DFBRectangle rect = {x, y, w, h};
    LiteWindow* made = nullptr;
    // The null test stands first, so no window is made when there is nowhere to put it. The
    // caller's pointer is written only on success and keeps its old value otherwise.
    if (window == nullptr || lite_new_window(nullptr, &rect, caps, nullptr, nullptr, &made) != DFB_OK) {
        UI_LOG_WARN("[%s][%d]:create window %dx%d failed\n", w, h);
        return 1;
    }
    // Two separate settings: the background has alpha 0 and the window as a whole has opacity 0.
    // Raising the opacity later shows the content, but still no backdrop behind it.
    lite_set_window_background_color(made, 0, 0, 0, 0);
    lite_set_window_opacity(made, 0);
    *window = made;
    return 0;
}

// A screen-sized window of a kind, published for its preparer.
int createOverlayWindow(LiteWindow*& global, int type, bool alpha)
{
    LiteWindow* window = nullptr;
    const int result = alpha ? createWindowWithAlphaBackgroud(&window, 0, 0, 240, 320)
                             : createWindowNone(&window, 0, 0, 240, 320);
    // Published only on success, so after a failure the getter goes on answering null.
    if (result == 0) {
        publish(global, window, type);
    }
    return result;
}

}  // namespace

int createWindowWithAlphaBackgroud(LiteWindow** window, int x, int y, int w, int h)
{
    if (newWindow(window, x, y, w, h, DWCAPS_ALPHACHANNEL) != 0) {
        return 1;
    }
    IDirectFBWindow* dfb = (*window)->window;
    DFBWindowOptions options = DWOP_NONE;
    // SetOptions replaces the whole set, so the current options are read first and the scaling bit
    // is added to them.
    dfb->GetOptions(dfb, &options);
    dfb->SetOptions(dfb, static_cast<DFBWindowOptions>(options | kScaleOption));
    return 0;
}

int createWindowNone(LiteWindow** window, int x, int y, int w, int h)
{
    return newWindow(window, x, y, w, h, DWCAPS_NONE);
}

int createBackgroundWindow(void)
{
    // Four screen widths wide, 4 x 240 = 960, and starting 40 pixels left of the screen, so it can
    // slide sideways behind the pages and still fill the view.
    LiteWindow* window = nullptr;
    if (createWindowNone(&window, -40, 0, 960, 839) != 0) {
        return 1;
    }
    // The background never takes input: touches go to the main window.
    window->window->DisableEvents(window->window, DWET_ALL);
    publish(backWin, window, ACTIVITY_TYPE_BACKGROUND);
    return 0;
}

int createLockScreenWindow(void) { return createOverlayWindow(lockScreenWin, ACTIVITY_TYPE_LOCKSCREEN, true); }
int createPreconditionWindow(void) { return createOverlayWindow(preconditionWin, ACTIVITY_TYPE_PRECONDITION, true); }
int createTemperatureWindow(void) { return createOverlayWindow(temperatureWin, ACTIVITY_TYPE_TEMPERATURE, false); }
int createBatteryLowWindow(void) { return createOverlayWindow(batterylowWin, ACTIVITY_TYPE_BATTERYLOW, false); }
int createPowerOffWindow(void) { return createOverlayWindow(poweroffWin, ACTIVITY_TYPE_POWEROFF, false); }
int createFeedbackWindow(void) { return createOverlayWindow(feedbackWin, ACTIVITY_TYPE_FEEDBACK, true); }
int createClimateFeedBackWindow(void)
{
    return createOverlayWindow(climatefeedbackWin, ACTIVITY_TYPE_CLIMATEFEEDBACK, false);
}
int createDialogWindow(void) { return createOverlayWindow(dialogWin, ACTIVITY_TYPE_DIALOG, true); }

// A bar 30 pixels high along the top edge. It keeps the opacity 0 it got in newWindow, so it is
// published while still unseen.
int createStatusWindow(void)
{
    LiteWindow* window = nullptr;
    if (createWindowWithAlphaBackgroud(&window, 0, 0, 240, 30) != 0) {
        return 1;
    }
    publish(statusWin, window, ACTIVITY_TYPE_STATUSBAR);
    return 0;
}

// The bar starts at y = 290 and ends with the screen, 290 + 30 = 320. Unlike the status bar it is
// made visible at once, before it is published.
int createIndicatorWindow(void)
{
    LiteWindow* window = nullptr;
    if (createWindowWithAlphaBackgroud(&window, 0, 290, 240, 30) != 0) {
        return 1;
    }
    lite_set_window_opacity(window, 255);
    publish(indicatorWin, window, ACTIVITY_TYPE_INDICATORBAR);
    return 0;
}

// Twice as tall as the screen, 2 x 320 = 640. Neither this window nor the background is in
// kFixedWindows; both have to be created separately, and earlier, if they are to lie beneath the
// pages.
int createVehicleImgWindow(void)
{
    LiteWindow* window = nullptr;
    if (createWindowWithAlphaBackgroud(&window, 0, 0, 240, 640) != 0) {
        return 1;
    }
    publish(vehicleimgWin, window, ACTIVITY_TYPE_VEHICLEIMG);
    return 0;
}

int createFadeWindow(void)
{
    LiteWindow* window = nullptr;
    if (createWindowWithAlphaBackgroud(&window, 0, 0, 240, 320) != 0) {
        return 1;
    }
    // Opaque, unlike the background newWindow sets, so the window covers what lies below as its
    // opacity rises from 0. It goes with no activity type, so the pointer is stored directly
    // instead of through publish.
    lite_set_window_background_color(window, 255, 255, 0, 255);
    __atomic_store_n(&fadeWin, window, __ATOMIC_RELEASE);
    return 0;
}

// The window sits at 0,0 and fills the screen, so the coordinates its box hands to the touch
// handlers are screen coordinates. All callbacks are in place before the pointer is published.
int createMainWindow(void)
{
    LiteWindow* window = nullptr;
    if (createWindowWithAlphaBackgroud(&window, 0, 0, 240, 320) != 0) {
        return 1;
    }
    // Transparent and on top: every touch and key of the UI arrives here.
    window->box->OnMotion = onMouseMove;
    window->box->OnButtonDown = onMouseButtonDown;
    window->box->OnButtonUp = onMouseButtonUp;
    // The box takes the events itself instead of leaving them to boxes inside it.
    window->box->catches_all_events = 1;
    lite_on_window_keys(window, handleWindowEvent);
    addKeyEventCallback(zolKeyEventCallback);
    // Full opacity over a background of alpha 0: the window is up but shows nothing, and the pages
    // below remain visible.
    lite_set_window_opacity(window, 255);
    __atomic_store_n(&mainWin, window, __ATOMIC_RELEASE);
    InfoManager* im = getInfoManager();
    // The request is optional. Without a manager or without this slot the window still counts as
    // created.
    if (im != nullptr && im_slot<160>(im) != nullptr) {
        im_slot<160>(im)(kBatteryUpdate);
    }
    return 0;
}

LiteWindow* getBackgroundWindow(void) { return load(backWin); }
LiteWindow* getLockScreenWindow(void) { return load(lockScreenWin); }
LiteWindow* getStatusWindow(void) { return load(statusWin); }
LiteWindow* getIndicatorWindow(void) { return load(indicatorWin); }
LiteWindow* getPreconditionWindow(void) { return load(preconditionWin); }
LiteWindow* getTemperatureWindow(void) { return load(temperatureWin); }
LiteWindow* getBatteryLowWindow(void) { return load(batterylowWin); }
LiteWindow* getPowerOffWindow(void) { return load(poweroffWin); }
LiteWindow* getFeedbackWindow(void) { return load(feedbackWin); }
LiteWindow* getClimateFeedBackWindow(void) { return load(climatefeedbackWin); }
LiteWindow* getDialogWindow(void) { return load(dialogWin); }
LiteWindow* getFadeWindow(void) { return load(fadeWin); }
LiteWindow* getMainWindow(void) { return load(mainWin); }
LiteWindow* getVehicleImgWindow(void) { return load(vehicleimgWin); }

namespace {

// Bottom to top: a window created later lies above the ones before it, and
// the main window, which takes every touch, must be the topmost.
constexpr int (*kFixedWindows[])(void) = {
    createLockScreenWindow,      createStatusWindow,     createIndicatorWindow, createPreconditionWindow,
    createTemperatureWindow,     createBatteryLowWindow, createPowerOffWindow,  createFeedbackWindow,
    createClimateFeedBackWindow, createDialogWindow,     createFadeWindow,      createMainWindow,
};

}  // namespace

int createHeroAndFixedWindows(void)
{
    // The page pool comes first, so that the lock screen and everything after it lie above the
    // pages.
    int failed = initHeroWins();
    for (int (*create)(void) : kFixedWindows) {
        // A failure does not end the loop: the remaining windows are still made, and the 1 stays
        // in the result.
        failed |= create();
    }
    return failed;
}
