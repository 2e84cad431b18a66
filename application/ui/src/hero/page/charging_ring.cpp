#include "charging_ring.h"

#include "info_manager_slots.h"
#include "lang_widgets.h"
#include "thread_alive.h"
#include "ui_log.h"
#include "vehicle_predicates.h"

#include <lite/box.h>

#include <stdlib.h>
#include <unistd.h>

namespace {

constexpr int kBlue100 = kChargingRingFrames - 1;
constexpr uint32_t kRawModePlugged = 1;

void* chargingInitThread(void* arg);
void* chargingThread(void* arg);
void* chargingErrorThread(void* arg);

struct Animation {
    int state;
    int kind;
    void* (*body)(void*);
    const char* word;
};

constexpr Animation kAnimations[] = {
    {CHARGING_STATE_INIT, CHARGING_ANIMATION_INIT, chargingInitThread, "chargingAnimation:init"},
    {CHARGING_STATE_ACTIVE, CHARGING_ANIMATION_ACTIVE, chargingThread, "chargingAnimation:active"},
    {CHARGING_STATE_ERROR, CHARGING_ANIMATION_ERROR, chargingErrorThread, "chargingAnimation:error"},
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

InfoManager* im()
{
    return getInfoManager();
}

void show(LiteImage* image, bool visible)
{
    if (image != nullptr) {
        lite_set_box_visible(LITE_BOX(image), visible ? 1 : 0);
    }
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

void load(LiteImage* image, const char* path)
{
    if (image != nullptr && path != nullptr) {
        vek_lite_load_image(image, path);
    }
}

// --- Animations ----------------------------------------------------------
// Each thread holds animationMutex for its whole life and takes cancellation
// only in its pauses, so a frame change always completes; its clean-up hides
// its own frames, sets the kind back to none and gives the mutex back.

struct Frames {
    ChargingRing* ring;
    LiteImage* const* images;
    int count;
};

void rest(ChargingRing* ring, int ms)
{
    pthread_setcancelstate(PTHREAD_CANCEL_ENABLE, nullptr);
    if (ring->sleepMs != nullptr) {
        ring->sleepMs(ms);
    } else {
        usleep(static_cast<useconds_t>(ms) * 1000);
    }
    pthread_setcancelstate(PTHREAD_CANCEL_DISABLE, nullptr);
}

void endAnimation(void* arg)
{
    Frames* frames = static_cast<Frames*>(arg);
    for (int i = 0; i < frames->count; ++i) {
        show(frames->images[i], false);
    }
    frames->ring->animationKind.store(CHARGING_ANIMATION_NONE);
    pthread_mutex_unlock(&frames->ring->animationMutex);
}

// Runs cycle for ever over the frames, as an animation of kind, after a
// lead of leadMs without a frame.
void animate(ChargingRing* ring, int kind, LiteImage* const* images, int count, void (*cycle)(ChargingRing*),
             int leadMs = 0)
{
    pthread_setcancelstate(PTHREAD_CANCEL_DISABLE, nullptr);
    pthread_setcanceltype(PTHREAD_CANCEL_DEFERRED, nullptr);
    pthread_mutex_lock(&ring->animationMutex);
    Frames frames{ring, images, count};
    pthread_cleanup_push(endAnimation, &frames);
    ring->animationKind.store(kind);
    if (leadMs > 0) {
        rest(ring, leadMs);
    }
    for (;;) {
        cycle(ring);
    }
    pthread_cleanup_pop(1);
}

// A frame for ms: shown, a pause, hidden.
void flash(ChargingRing* ring, LiteImage* image, int ms)
{
    show(image, true);
    rest(ring, ms);
    show(image, false);
}

void initCycle(ChargingRing* ring)
{
    static constexpr struct {
        int frame;
        int ms;
    } kSteps[] = {{4, 250}, {3, 100}, {2, 100}, {1, 140}, {0, 160}};
    for (const auto& step : kSteps) {
        flash(ring, ring->yellow[step.frame], step.ms);
    }
    rest(ring, 150);
}

constexpr int kActiveStepMs = 75;
constexpr int kActiveLeadInMs = 500;
// The active cycle: blue 040 to 085, 100 for five steps, 085 back to 055.
constexpr int kActiveSteps[] = {0, 1, 2, 3, 4, 4, 4, 4, 4, 3, 2, 1};

// Each frame is hidden as the next one is shown, so no gap shows.
void activeCycle(ChargingRing* ring)
{
    LiteImage* shown = nullptr;
    for (size_t i = 0; i < sizeof kActiveSteps / sizeof kActiveSteps[0]; ++i) {
        // The detail page's ring leaves the first step empty.
        LiteImage* next = i == 0 && ring->page->activeLeadIn ? nullptr : ring->blue[kActiveSteps[i]];
        if (next != shown) {
            show(shown, false);
            show(next, true);
            shown = next;
        }
        rest(ring, kActiveStepMs);
    }
    show(shown, false);
}

void errorCycle(ChargingRing* ring)
{
    flash(ring, ring->red, 200);
    rest(ring, 200);
    flash(ring, ring->red, 200);
    rest(ring, 200);
    flash(ring, ring->red, 200);
    rest(ring, 1000);
}

void* chargingInitThread(void* arg)
{
    ChargingRing* ring = static_cast<ChargingRing*>(arg);
    animate(ring, CHARGING_ANIMATION_INIT, ring->yellow, kChargingRingFrames, initCycle);
    return nullptr;
}

void activeLeadIn(ChargingRing* ring)
{
    if (ring->page->activeLeadIn) {
        rest(ring, 500);
    }
}

void* chargingThread(void* arg)
{
    ChargingRing* ring = static_cast<ChargingRing*>(arg);
    // The lead-in comes before the thread takes the token, as a pause the
    // cancel may end.
    pthread_setcancelstate(PTHREAD_CANCEL_DISABLE, nullptr);
    activeLeadIn(ring);
    animate(ring, CHARGING_ANIMATION_ACTIVE, ring->blue, kChargingRingFrames, activeCycle);
    return nullptr;
}

void* chargingErrorThread(void* arg)
{
    ChargingRing* ring = static_cast<ChargingRing*>(arg);
    animate(ring, CHARGING_ANIMATION_ERROR, &ring->red, 1, errorCycle);
    return nullptr;
}

// --- Update --------------------------------------------------------------

// Under the ring's lock: cancels and joins the running animation; false
// when none runs.
bool endThread(ChargingRing* ring)
{
    if (!isThreadAlive(ring->chargingThreadId)) {
        return false;
    }
    UI_LOG_DEBUG(ring->page->cancelLog, static_cast<unsigned long>(ring->chargingThreadId));
    pthread_cancel(ring->chargingThreadId);
    pthread_join(ring->chargingThreadId, nullptr);
    ring->chargingThreadId = pthread_t{};
    ring->runningKind = CHARGING_ANIMATION_NONE;
    return true;
}

void cancelLocked(ChargingRing* ring)
{
    if (!endThread(ring)) {
        hideStaticRingImages(ring);
    }
}

void startAnimation(ChargingRing* ring, const Animation& wanted)
{
    show(ring->plug, ring->imageSetMode == CHARGING_SET_CONDUCTIVE);
    if (isThreadAlive(ring->chargingThreadId) && ring->runningKind == wanted.kind) {
        UI_LOG_DEBUG("[%s][%d]:animation %d runs already on %s", wanted.kind, ring->page->name);
        return;
    }
    cancelLocked(ring);
    pthread_t thread{};
    if (pthread_create(&thread, nullptr, wanted.body, ring) != 0) {
        UI_LOG_WARN("[%s][%d]:no animation thread on %s", ring->page->name);
        return;
    }
    ring->chargingThreadId = thread;
    ring->runningKind = wanted.kind;
}

// The rings made so far: their animations draw from their own threads and
// end before the toolkit goes away with the process.
constexpr int kMaxRings = 8;
std::atomic<ChargingRing*> createdRings[kMaxRings];

void cancelAllAtExit()
{
    for (std::atomic<ChargingRing*>& slot : createdRings) {
        if (ChargingRing* ring = slot.load()) {
            pthread_mutex_lock(&ring->lock);
            endThread(ring);
            pthread_mutex_unlock(&ring->lock);
        }
    }
}

void rememberRing(ChargingRing* ring)
{
    static const bool hooked = atexit(cancelAllAtExit) == 0;
    (void)hooked;
    for (std::atomic<ChargingRing*>& slot : createdRings) {
        ChargingRing* empty = nullptr;
        if (slot.load() == ring || slot.compare_exchange_strong(empty, ring)) {
            return;
        }
    }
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
                        pthread_t{},
                        CHARGING_ANIMATION_NONE,
                        PTHREAD_MUTEX_INITIALIZER,
                        {CHARGING_ANIMATION_NONE},
                        {CHARGING_STATE_INVALID},
                        PTHREAD_MUTEX_INITIALIZER,
                        nullptr};
}

void createChargingRing(ChargingRing* ring, LiteBox* parent)
{
    const ChargingRingPage* page = ring->page;
    ring->white = newHidden(parent, page->box, page->conductive->white);
    ring->green = newHidden(parent, page->box, nullptr);
    ring->red = newHidden(parent, page->box, nullptr);
    for (int i = 0; i < kChargingRingFrames; ++i) {
        ring->blue[i] = newHidden(parent, page->box, nullptr);
        ring->yellow[i] = newHidden(parent, page->box, nullptr);
    }
    ring->plug = newHidden(parent, page->box, page->plug);
    ring->imageSetMode = page->initialSet;
    loadChargingRingImages(ring, page->initialSet);
    rememberRing(ring);
}

void loadChargingRingImages(ChargingRing* ring, int mode)
{
    const ChargingRingImages* set = mode == CHARGING_SET_CONDUCTIVE  ? ring->page->conductive
                                    : mode == CHARGING_SET_INDUCTIVE ? ring->page->inductive
                                                                     : nullptr;
    if (set == nullptr) {
        UI_LOG_WARN("[%s][%d]:error mode = %d", mode);
        return;
    }
    load(ring->green, set->green);
    load(ring->red, set->red);
    for (int i = 0; i < kChargingRingFrames; ++i) {
        load(ring->blue[i], set->blue[i]);
        load(ring->yellow[i], set->yellow[i]);
    }
}

void hideStaticRingImages(ChargingRing* ring)
{
    show(ring->green, false);
    show(ring->white, false);
    show(ring->blue[kBlue100], false);
}

void cancelChargingAnimation(ChargingRing* ring)
{
    pthread_mutex_lock(&ring->lock);
    cancelLocked(ring);
    pthread_mutex_unlock(&ring->lock);
}

void stopChargingRing(ChargingRing* ring)
{
    pthread_mutex_lock(&ring->lock);
    cancelLocked(ring);
    show(ring->plug, false);
    if (ring->page->afterStop != nullptr) {
        ring->page->afterStop(ring);
    }
    pthread_mutex_unlock(&ring->lock);
}

void updateChargingRing(ChargingRing* ring)
{
    pthread_mutex_lock(&ring->lock);
    int state = CHARGING_STATE_INVALID;
    uint32_t rawMode = 0;
    if (isKeyConnected()) {
        state = static_cast<int>(im_slot<265>(im())());
        rawMode = im_slot<264>(im())();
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
        show(ring->plug, plugged);
        show(ring->white, plugged);
    } else if (state == CHARGING_STATE_PAUSED) {
        cancelLocked(ring);
        show(ring->plug, plugShown);
        show(ring->blue[kBlue100], true);
    } else if (state == CHARGING_STATE_FINISHED) {
        cancelLocked(ring);
        show(ring->plug, plugShown);
        show(ring->green, true);
    } else {
        cancelLocked(ring);
        show(ring->plug, false);
    }
    if (ring->page->afterUpdate != nullptr) {
        ring->page->afterUpdate(ring, state, rawMode);
    }
    pthread_mutex_unlock(&ring->lock);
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
