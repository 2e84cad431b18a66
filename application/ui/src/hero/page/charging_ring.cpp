// The charging ring around the plug: its static pictures and its three looping animations.
#include "charging_ring.h"

#include "lang_widgets.h"
#include "mutex_lock.h"
#include "page_slots.h"
#include "ui_log.h"
#include "vehicle_predicates.h"
#include "widget_ops.h"

#include <lite/box.h>

#include <stdlib.h>
#include <time.h>

namespace {

constexpr int kBlue100 = kChargingRingFrames - 1;
constexpr uint32_t kRawModePlugged = 1;

void chargingInitThread(PageThread* self, void* arg);
void chargingThread(PageThread* self, void* arg);
void chargingErrorThread(PageThread* self, void* arg);

enum Colour { NO_FRAME, YELLOW, BLUE, RED };

// An animation and the frames only it shows: colour's pictures 040 up to
// (not including) framesEnd. Blue 100 stays loaded for the paused ring.
struct Animation {
    int state;
    int kind;
    PageThread::Body body;
    const char* word;
    Colour colour;
    int framesEnd;
};

constexpr Animation kAnimations[] = {
    {CHARGING_STATE_INIT, CHARGING_ANIMATION_INIT, chargingInitThread, "chargingAnimation:init", YELLOW,
     kChargingRingFrames},
    {CHARGING_STATE_ACTIVE, CHARGING_ANIMATION_ACTIVE, chargingThread, "chargingAnimation:active", BLUE, kBlue100},
    {CHARGING_STATE_ERROR, CHARGING_ANIMATION_ERROR, chargingErrorThread, "chargingAnimation:error", RED, 1},
};

const Animation* animationOf(int state)
{
    for (const Animation& a : kAnimations) {
        if (a.state == state) {
            return &a;
        }
    }
    return nullptr;
}

const Animation* animationOfKind(int kind)
{
    for (const Animation& a : kAnimations) {
        if (a.kind == kind) {
            return &a;
        }
    }
    return nullptr;
}

const ChargingRingImages* imagesOf(const ChargingRing* ring, int mode)
{
    return mode == CHARGING_SET_CONDUCTIVE  ? ring->page->conductive
           : mode == CHARGING_SET_INDUCTIVE ? ring->page->inductive
                                            : nullptr;
}

LiteImage* newHidden(LiteBox* parent, const DFBRectangle& box, const char* path)
{
    LiteImage* image = nullptr;
    if (lite_new_image(parent, &box, nullptr, &image) != DFB_OK) {
        return nullptr;
    }
    lite_set_box_visible(LITE_BOX(image), 0);
    if (path != nullptr) {
        vek_lite_load_image(image, path);
    }
    return image;
}

void destroyImage(LiteImage** image)
{
    if (*image != nullptr) {
        lite_destroy_box(LITE_BOX(*image));
        *image = nullptr;
    }
}

void load(LiteImage* image, const char* path)
{
    if (image != nullptr && path != nullptr) {
        vek_lite_load_image(image, path);
    }
}

// --- Animations ----------------------------------------------------------
// An animation is a table of steps, each a frame (or none) shown for a time;
// the thread shows each step's frame as it hides the last one, so no gap
// shows between frames, and loops over the cycle for ever. It holds
// animationMutex for its whole life. A stop ends it in its pause: the
// canceller sets the stop flag and wakes the pause, so a frame change always
// completes; the thread then hides its frames, sets the kind back to none
// and gives the mutex back.

struct Step {
    Colour colour;
    int frame;  // 0 = 040 ... 4 = 100
    int ms;
};

constexpr Step kInitCycle[] = {{YELLOW, 4, 250}, {YELLOW, 3, 100}, {YELLOW, 2, 100},
                               {YELLOW, 1, 140}, {YELLOW, 0, 160}, {NO_FRAME, 0, 150}};
constexpr Step kActiveCycle[] = {{BLUE, 0, 75}, {BLUE, 1, 75}, {BLUE, 2, 75}, {BLUE, 3, 75},
                                 {BLUE, 4, 75}, {BLUE, 4, 75}, {BLUE, 4, 75}, {BLUE, 4, 75},
                                 {BLUE, 4, 75}, {BLUE, 3, 75}, {BLUE, 2, 75}, {BLUE, 1, 75}};
// The detail page's: blue 040's step without a frame.
constexpr Step kActiveLeadInCycle[] = {{NO_FRAME, 0, 75}, {BLUE, 1, 75}, {BLUE, 2, 75}, {BLUE, 3, 75},
                                       {BLUE, 4, 75},     {BLUE, 4, 75}, {BLUE, 4, 75}, {BLUE, 4, 75},
                                       {BLUE, 4, 75},     {BLUE, 3, 75}, {BLUE, 2, 75}, {BLUE, 1, 75}};
constexpr Step kErrorCycle[] = {{RED, 0, 200},      {NO_FRAME, 0, 200}, {RED, 0, 200},
                                {NO_FRAME, 0, 200}, {RED, 0, 200},      {NO_FRAME, 0, 1000}};
constexpr int kActiveLeadInMs = 500;

template <size_t N>
constexpr size_t countOf(const Step (&)[N])
{
    return N;
}

LiteImage* frameOf(const ChargingRing* ring, const Step& step)
{
    switch (step.colour) {
    case YELLOW:
        return ring->yellow[step.frame];
    case BLUE:
        return ring->blue[step.frame];
    case RED:
        return ring->red;
    case NO_FRAME:
        break;
    }
    return nullptr;
}

// The frames of an animation are decoded when it starts and let go when it
// ends, so a ring that shows no animation holds none of them; the rings
// that stand still (white, green, blue 100) stay loaded. Loading
// (the set's files) or emptying (no set) the kind's frames:
const char* fileOf(const ChargingRingImages& set, Colour colour, int frame)
{
    switch (colour) {
    case YELLOW:
        return set.yellow[frame];
    case BLUE:
        return set.blue[frame];
    case RED:
        return set.red;
    case NO_FRAME:
        break;
    }
    return nullptr;
}

void loadFrames(ChargingRing* ring, int kind, const ChargingRingImages* set)
{
    const Animation* a = animationOfKind(kind);
    for (int i = 0; a != nullptr && i < a->framesEnd; ++i) {
        LiteImage* frame = frameOf(ring, Step{a->colour, i, 0});
        if (set != nullptr) {
            load(frame, fileOf(*set, a->colour, i));
        } else if (frame != nullptr) {
            lite_load_image(frame, nullptr);
        }
    }
}

// Waits ms or until a stop; false when stopped. The monotonic clock: a
// change of the key's clock does not stretch a pause.
bool rest(ChargingRing* ring, int ms)
{
    if (ring->sleepMs != nullptr) {
        ring->sleepMs(ms);
        return !ring->animation.stopRequested();
    }
    return ring->animation.sleepMs(ms);
}

// Runs the cycle until stopped, after a lead of leadMs without a frame.
void animate(ChargingRing* ring, int kind, const Step* cycle, size_t steps, int leadMs)
{
    const MutexLock locked(&ring->animationMutex);
    ring->animationKind.store(kind);
    LiteImage* shown = nullptr;
    bool running = leadMs == 0 || rest(ring, leadMs);
    while (running) {
        for (size_t i = 0; i < steps && running; ++i) {
            LiteImage* next = frameOf(ring, cycle[i]);
            if (next != shown) {
                setVisible(shown, false);
                setVisible(next, true);
                shown = next;
            }
            running = rest(ring, cycle[i].ms);
        }
    }
    setVisible(shown, false);
    ring->animationKind.store(CHARGING_ANIMATION_NONE);
}

void chargingInitThread(PageThread*, void* arg)
{
    animate(static_cast<ChargingRing*>(arg), CHARGING_ANIMATION_INIT, kInitCycle, countOf(kInitCycle), 0);
}

void chargingThread(PageThread*, void* arg)
{
    ChargingRing* ring = static_cast<ChargingRing*>(arg);
    if (ring->page->activeLeadIn) {
        animate(ring, CHARGING_ANIMATION_ACTIVE, kActiveLeadInCycle, countOf(kActiveLeadInCycle), kActiveLeadInMs);
    } else {
        animate(ring, CHARGING_ANIMATION_ACTIVE, kActiveCycle, countOf(kActiveCycle), 0);
    }
}

void chargingErrorThread(PageThread*, void* arg)
{
    animate(static_cast<ChargingRing*>(arg), CHARGING_ANIMATION_ERROR, kErrorCycle, countOf(kErrorCycle), 0);
}

// --- Update --------------------------------------------------------------

// Under the ring's lock: stops and joins the running animation; false when
// none runs.
bool endThread(ChargingRing* ring)
{
    if (!ring->animation.started()) {
        return false;
    }
    UI_LOG_DEBUG(ring->page->cancelLog, static_cast<unsigned long>(ring->animation.handle()));
    ring->animation.stop();
    ring->runningKind = CHARGING_ANIMATION_NONE;
    return true;
}

void cancelLocked(ChargingRing* ring)
{
    const int kind = ring->runningKind;
    if (!endThread(ring)) {
        hideStaticRingImages(ring);
    }
    loadFrames(ring, kind, nullptr);
    ring->runningKind = CHARGING_ANIMATION_NONE;
}

void startAnimation(ChargingRing* ring, const Animation& wanted)
{
    setVisible(ring->plug, ring->imageSetMode == CHARGING_SET_CONDUCTIVE);
    if (ring->animation.started() && ring->runningKind == wanted.kind) {
        UI_LOG_DEBUG("[%s][%d]:animation %d runs already on %s", wanted.kind, ring->page->name);
        return;
    }
    cancelLocked(ring);
    loadFrames(ring, wanted.kind, imagesOf(ring, ring->imageSetMode));
    if (ring->animation.start(wanted.body, ring) != 0) {
        UI_LOG_WARN("[%s][%d]:no animation thread on %s", ring->page->name);
        loadFrames(ring, wanted.kind, nullptr);
        return;
    }
    ring->runningKind = wanted.kind;
}

}  // namespace

ChargingRing makeChargingRing(const ChargingRingPage* page)
{
    return ChargingRing{page,
                        nullptr,
                        nullptr,
                        nullptr,
                        {},
                        {},
                        nullptr,
                        page->initialSet,
                        CHARGING_ANIMATION_NONE,
                        PTHREAD_MUTEX_INITIALIZER,
                        {CHARGING_ANIMATION_NONE},
                        {CHARGING_STATE_INVALID},
                        PTHREAD_MUTEX_INITIALIZER,
                        nullptr};
}

void createChargingRing(ChargingRing* ring, LiteBox* parent)
{
    createChargingRingWithSet(ring, parent, ring->page->initialSet);
}

void createChargingRingWithSet(ChargingRing* ring, LiteBox* parent, int set)
{
    const ChargingRingPage* page = ring->page;
    // The plug first: the ring draws over it.
    ring->plug = newHidden(parent, page->box, page->plug);
    ring->white = newHidden(parent, page->box, page->conductive->white);
    ring->green = newHidden(parent, page->box, nullptr);
    ring->red = newHidden(parent, page->box, nullptr);
    for (int i = 0; i < kChargingRingFrames; ++i) {
        ring->blue[i] = newHidden(parent, page->box, nullptr);
        ring->yellow[i] = newHidden(parent, page->box, nullptr);
    }
    ring->imageSetMode = set;
    if (set != 0) {
        loadChargingRingImages(ring, set);
    }
    // The animations draw from their own threads: they end before the
    // toolkit goes away with the process.
    ring->animation.hookExit();
}

void destroyChargingRing(ChargingRing* ring)
{
    const MutexLock locked(&ring->lock);
    endThread(ring);
    LiteImage** pictures[] = {&ring->plug, &ring->white, &ring->green, &ring->red};
    for (LiteImage** picture : pictures) {
        destroyImage(picture);
    }
    for (int i = 0; i < kChargingRingFrames; ++i) {
        destroyImage(&ring->blue[i]);
        destroyImage(&ring->yellow[i]);
    }
}

void loadChargingRingImages(ChargingRing* ring, int mode)
{
    const ChargingRingImages* set = imagesOf(ring, mode);
    if (set == nullptr) {
        UI_LOG_WARN("[%s][%d]:error mode = %d", mode);
        return;
    }
    load(ring->green, set->green);
    load(ring->blue[kBlue100], set->blue[kBlue100]);
    if (ring->animation.started()) {
        loadFrames(ring, ring->runningKind, set);
    }
}

void hideStaticRingImages(ChargingRing* ring)
{
    setVisible(ring->green, false);
    setVisible(ring->white, false);
    setVisible(ring->blue[kBlue100], false);
}

void cancelChargingAnimation(ChargingRing* ring)
{
    const MutexLock locked(&ring->lock);
    cancelLocked(ring);
}

void stopChargingRing(ChargingRing* ring)
{
    const MutexLock locked(&ring->lock);
    cancelLocked(ring);
    setVisible(ring->plug, false);
    if (ring->page->afterStop != nullptr) {
        ring->page->afterStop(ring);
    }
}

void updateChargingRing(ChargingRing* ring)
{
    const MutexLock locked(&ring->lock);
    int state = CHARGING_STATE_INVALID;
    uint32_t rawMode = 0;
    if (isKeyConnected()) {
        state = static_cast<int>(chargingState());
        rawMode = rawChargingMode();
        const int mode = getVehicleChargingMode();
        if (mode != 0 && mode != ring->imageSetMode) {
            loadChargingRingImages(ring, mode);
            ring->imageSetMode = mode;
        }
    }
    ring->stLaden.store(state);
    const bool plugShown = ring->imageSetMode == CHARGING_SET_CONDUCTIVE;
    if (const Animation* wanted = animationOf(state)) {
        startAnimation(ring, *wanted);
    } else if (state == CHARGING_STATE_NONE) {
        cancelLocked(ring);
        const bool plugged = rawMode == kRawModePlugged;
        setVisible(ring->plug, plugged);
        setVisible(ring->white, plugged);
    } else if (state == CHARGING_STATE_PAUSED) {
        cancelLocked(ring);
        setVisible(ring->plug, plugShown);
        setVisible(ring->blue[kBlue100], true);
    } else if (state == CHARGING_STATE_FINISHED) {
        cancelLocked(ring);
        setVisible(ring->plug, plugShown);
        setVisible(ring->green, true);
    } else {
        cancelLocked(ring);
        setVisible(ring->plug, false);
    }
    if (ring->page->afterUpdate != nullptr) {
        ring->page->afterUpdate(ring, state, rawMode);
    }
}

const char* chargingRingPicture(const ChargingRing* ring)
{
    const int state = ring->stLaden.load();
    if (const Animation* a = animationOf(state)) {
        return a->word;
    }
    LiteImage* picture = state == CHARGING_STATE_NONE       ? ring->white
                         : state == CHARGING_STATE_PAUSED   ? ring->blue[kBlue100]
                         : state == CHARGING_STATE_FINISHED ? ring->green
                                                            : nullptr;
    return picture != nullptr ? lite_get_image_name(picture) : "chargingAnimation:none";
}
