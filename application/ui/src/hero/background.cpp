// The main pages' shared background: the parallax streamline and the start screen with its animation.
#include "background.h"

#include "activity_prepare.h"
#include "box_geometry.h"
#include "im_events.h"
#include "indicatorbar.h"
#include "lang_widgets.h"
#include "page_base.h"
#include "page_thread.h"
#include "picture_path.h"
#include "screen_slots.h"
#include "state.h"
#include "ui_activity.h"
#include "ui_log.h"
#include "ui_state_class.h"
#include "vehicle_pictures.h"
#include "vehicle_update_record.h"
#include "widget_ops.h"

#include <lite/box.h>
#include <lite/event_loop.h>
#include <lite/image.h>
#include <lite/window.h>

#include <stdlib.h>
#include <time.h>

#include <atomic>

activity_t backAct;

namespace {

// Starts at the short width, matching the picture in kParallaxFirst; applyParallax widens the box
// when needed.
const DFBRectangle kParallaxRect{0, 320, 719, 320};
const DFBRectangle kStartScreenRect{40, 0, 240, 320};
// Lies within the start screen cover, which is the parent box of the frames.
const DFBRectangle kAnimationRect{62, 200, 110, 60};
constexpr int kParallaxWide = 880;
constexpr int kParallaxShort = 719;
constexpr int kParallaxHeight = 320;
constexpr int kAnimationFrames = 4;
constexpr long kAnimationFrameMs = 250;
constexpr int kChargingMotorType = 9;
constexpr uint8_t kOpaque = 255;

constexpr uint32_t kRkeActions = UR_CODING | UR_CONFIG;
constexpr uint32_t kConnectionChanged = 1;

enum {
    EVENT_HIDE_START_SCREEN = 6,
    EVENT_APPLY_PARALLAX = 7,
    EVENT_SHOW_START_SCREEN = 8,
};

constexpr auto kParallaxFirst = picturePath("background_streamline_parallax_short_001.png");
constexpr auto kStartScreenNormal = picturePath("start_screen_normal.png");
constexpr auto kStartScreenCharging = picturePath("start_screen_charging_inductive.png");
constexpr size_t kPathSize = 96;

LiteImage* backgroundParallax;
LiteImage* startScreenNormal;
// Same picture and place as startScreenNormal, but it carries the animation frames. It is hidden
// for good when the start-up ends, while startScreenNormal can be shown again.
LiteImage* startScreenCover;
LiteImage* startAnimation[kAnimationFrames];
LiteImage* startScreenCharging;

// The coding and vehicle type applied last, compared by applyParallax to skip needless reloads.
// While the vehicle still reports 0 and 75, the picture loaded by buildWidgets stays.
int parallaxRcp;
int parallaxVehicleType = 75;
uint8_t startScreenShown;
// Set by onStart or hideStartScreen and read by the animation thread without a lock, hence atomic.
std::atomic<uint8_t> startDone{0};

// The start animation draws from its own thread; the exit hook stops and
// joins it before the toolkit goes away with the process.
PageThread startAnimator{"start anim"};

// Brings the streamline in line with the current coding and vehicle type. On a change of either,
// box width and picture are switched together: a non-zero coding takes the 880 wide picture, 0 the
// short one of 719.
void applyParallax()
{
    const int rcp = rcpCoded();
    const int type = static_cast<int>(vehicleType());
    UI_LOG_DEBUG("[%s][%d]:rcpType: %d, %d", parallaxRcp, rcp);
    UI_LOG_DEBUG("[%s][%d]:vehicleType: %d, %d", parallaxVehicleType, type);
    if (rcp == parallaxRcp && type == parallaxVehicleType) {
        return;
    }
    parallaxRcp = rcp;
    parallaxVehicleType = type;
    if (backgroundParallax == nullptr) {
        return;
    }
    char path[kPathSize];
    const int picture = vehiclePictureNumber(static_cast<uint32_t>(type));
    if (rcp != 0) {
        utilSetLiteBoxSize(LITE_BOX(backgroundParallax), kParallaxWide, kParallaxHeight);
        // The number is padded to three digits, so picture 7 loads
        // background_streamline_parallax_007.png.
        picturePathf(path, sizeof path, "background_streamline_parallax_%03d.png", picture);
    } else {
        utilSetLiteBoxSize(LITE_BOX(backgroundParallax), kParallaxShort, kParallaxHeight);
        picturePathf(path, sizeof path, "background_streamline_parallax_short_%03d.png", picture);
    }
    vek_lite_load_image(backgroundParallax, path);
}

// Changes the visibility, then redraws through the parent box. A null image is passed over, which
// covers frames that were never created.
void setFrame(LiteImage* image, int visible)
{
    if (image != nullptr) {
        lite_set_box_visible(LITE_BOX(image), visible);
        redrawBoxInParent(LITE_BOX(image));
    }
}

// The x of the start screen under the main page hero of the page behind
// the overlay, following the parallax of the main pages.
int startScreenX(int hero)
{
    // Any hero below UI_STATE_RANGE gives 40. From there on the screen moves about 160 pixels per
    // hero, two thirds of 240: UI_STATE_RANGE itself gives 280, the next 440, then 600.
    return hero < UI_STATE_RANGE ? 40 : static_cast<int>((hero - UI_STATE_RANGE) * 240 * 0.6667 + 280);
}

void showStartScreen(bool charging)
{
    UI_LOG_DEBUG("[%s][%d]:Enter");
    startScreenShown = 1;
    setVisible(startScreenCharging, charging ? 1 : 0);
    setVisible(startScreenNormal, charging ? 0 : 1);
    const uiStateEntry_t* current = getUiControlObj()->current;
    // The position comes from the page to which the current state leads back, not from the overlay
    // itself; without a current state UI_STATE_NONE stands in.
    const int back = current != nullptr ? current->back : UI_STATE_NONE;
    const int x = startScreenX(getParentHeroState(back));
    // Both pictures are moved, whichever is visible, so that they share one position.
    for (LiteImage* screen : {startScreenNormal, startScreenCharging}) {
        if (screen != nullptr) {
            utilSetLiteBoxPosition(LITE_BOX(screen), x, 0);
        }
    }
    showLastUpdateTime(0);
    if (startScreenNormal != nullptr) {
        lite_draw_box(LITE_BOX(startScreenNormal), nullptr, DFB_TRUE);
    }
    if (startScreenCharging != nullptr && motorType() == kChargingMotorType) {
        lite_draw_box(LITE_BOX(startScreenCharging), nullptr, DFB_TRUE);
    }
}

void hideStartScreen()
{
    UI_LOG_DEBUG("[%s][%d]:Enter");
    startScreenShown = 0;
    // Also counts as the start for the animation thread. That thread may still turn frames until
    // its other conditions hold, but they sit in the cover hidden below.
    startDone.store(1);
    for (LiteImage* frame : startAnimation) {
        setFrame(frame, 0);
    }
    setVisible(startScreenCover, 0);
    setVisible(startScreenNormal, 0);
    showLastUpdateTime(1);
}

// Leaves the start-up: the lock screen and the status bar appear.
void endStartAnimation()
{
    for (LiteImage* frame : startAnimation) {
        setFrame(frame, 0);
    }
    setVisible(startScreenCover, 0);
    UI_LOG_DEBUG("[%s][%d]:show lockScreen");
    // The animation thread gets here only at its regular end, after the cover is hidden. Either
    // window may be absent and is then skipped.
    if (getLockScreenWindow() != nullptr) {
        lite_set_window_opacity(getLockScreenWindow(), kOpaque);
    }
    if (getStatusWindow() != nullptr) {
        lite_set_window_opacity(getStatusWindow(), kOpaque);
    }
}

// All three conditions must hold in the same check, because the background can be started before
// the loop runs or the other pages are built.
bool startUpDone()
{
    return startDone.load() != 0 && prvlite_get_event_loop_alive() != 0 && getAllCreateStatus() != 0;
}

// Turns the four frames every 250 ms until the background has started, the
// toolkit's loop runs and every page is built; a stop (the exit) ends it in
// its pause.
void startAnimationThread(PageThread* self, void*)
{
    int count = 0;
    while (!startUpDone()) {
        const int shown = count % kAnimationFrames;
        // The new frame is shown before the previous one is hidden, so there is no moment without
        // a frame. With count 5, frame 1 appears and frame 0 goes; in the first round frame 3 is
        // hidden, which it already was.
        setFrame(startAnimation[shown], 1);
        setFrame(startAnimation[(shown + kAnimationFrames - 1) % kAnimationFrames], 0);
        ++count;
        // A false return means a stop was asked for; the thread then leaves without touching the
        // lock screen or status bar.
        if (!self->sleepMs(kAnimationFrameMs)) {
            return;
        }
    }
    UI_LOG_DEBUG("[%s][%d]:waiting exit");
    endStartAnimation();
}

// Looks at the action alone, whichever registered event brought it.
int onBackgroundEvent(void*, uint32_t, uint32_t action, intptr_t)
{
    if (action == UR_CONFIG) {
        applyParallax();
    }
    return 0;
}

const PageRegistration kRegistrations[] = {{EC_RKE, kRkeActions}, {EC_CONNECTION, kConnectionChanged}};
// No handler table: the parallax follows the configuration whether shown or
// not.
PageBase page = makePageBase("background", kRegistrations, onBackgroundEvent);

// Creates the images in stacking order: the cover comes after the normal picture and so lies over
// it, and the charging picture comes last.
void buildWidgets(activity_t* activity)
{
    LiteBox* box = activity->window->box;
    backgroundParallax = vek_lite_new_image(box, kParallaxRect, kParallaxFirst);
    startScreenNormal = vek_lite_new_image(box, kStartScreenRect, kStartScreenNormal);
    startScreenCover = vek_lite_new_image(box, kStartScreenRect, kStartScreenNormal);
    for (int i = 0; i < kAnimationFrames; ++i) {
        char path[kPathSize];
        // The files count from 1: index 0 loads start_animation_1.png and index 3
        // start_animation_4.png.
        picturePathf(path, sizeof path, "start_animation_%d.png", i + 1);
        // Without a cover there is no parent for the frames; the entries stay null and setFrame
        // passes over them.
        startAnimation[i] = startScreenCover != nullptr
                                ? vek_lite_new_image(LITE_BOX(startScreenCover), kAnimationRect, path)
                                : nullptr;
        setVisible(startAnimation[i], 0);
    }
    startScreenCharging = vek_lite_new_image(box, kStartScreenRect, kStartScreenCharging);
    setVisible(startScreenCharging, 0);
}

// Builds the page without registering it for events, which is left to onStart, and sets the
// animation going. If the page cannot be created it returns 1 and no thread is started.
int onCreate(int, activity_t* activity)
{
    if (pageCreateUnregistered(&page, activity, buildWidgets) != 0) {
        return 1;
    }
    startAnimator.releaseWhenDone();
    startAnimator.start(startAnimationThread, nullptr);
    return 0;
}

void onStart(activity_t* activity)
{
    // Registered once the bars and their fonts exist, so that it runs before
    // the toolkit's own clean-up at exit.
    startAnimator.hookExit();
    // Registered before the configuration is read, so that a change arriving in between still
    // reaches the handler.
    pageRegister(&page, activity);
    applyParallax();
    // Comes last, so that the animation does not end before the parallax picture is up to date.
    startDone.store(1);
}

void onExit(activity_t* activity)
{
    // Unregistered before the window goes, so that no registered event loads a picture into a
    // destroyed image. Clearing the window pointer makes a second exit skip the destruction.
    pageUnregister(&page);
    if (activity->window != nullptr) {
        lite_destroy_window(activity->window);
        activity->window = nullptr;
    }
}

int onEvent(int id, void* arg)
{
    switch (id) {
    case EVENT_HIDE_START_SCREEN:
        hideStartScreen();
        break;
    case EVENT_APPLY_PARALLAX:
        applyParallax();
        break;
    case EVENT_SHOW_START_SCREEN:
        // The argument serves only as a flag: any non-null pointer selects the charging picture,
        // and it is never read through.
        showStartScreen(arg != nullptr);
        break;
    default:
        break;
    }
    return 0;
}

}  // namespace

int initBackgroundAct(activity_t* activity)
{
    // The callbacks are matched by position, so the two nulls must keep their places for the
    // stages this page does not use.
    return pageInit(activity, prepareBackgroundActivity, {onCreate, nullptr, onStart, nullptr, onExit, onEvent});
}
