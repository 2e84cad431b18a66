// The vehicle's high-voltage charging state as a ring of pictures around a
// plug: a static ring (plugged in, paused, charged), or one of three
// looping animations (init yellow, active blue, error red), each a thread
// of its own that shows and hides the ring's frames. The range pages and
// the lock screen each keep one ring, described by a ChargingRingPage:
//
//     ChargingRing ring = makeChargingRing(&kLockScreenRing);
//     createChargingRing(&ring, window->box);     // with the page's widgets
//     updateChargingRing(&ring);                  // on vehicle data
//     stopChargingRing(&ring);                    // when the page stops it
//
// Update and stop may come from two threads at once (the UI thread and the
// lifecycle's clean-up before a suspend): a lock of the ring serialises
// them. An animation is replaced by stopping and joining it under that lock
// alone (never under the animation's own token), and the kind of the running
// animation is the one recorded when its thread was made, so an update never
// waits for a thread that is still starting.
#pragma once

#include "page_thread.h"

#include <lite/image.h>
#include <lite/types.h>

#include <pthread.h>
#include <stddef.h>
#include <stdint.h>
#include <time.h>

#include <atomic>

// The vehicle's charging states (low nibble of the range section).
enum {
    CHARGING_STATE_NONE = 0,
    CHARGING_STATE_INIT = 1,
    CHARGING_STATE_ACTIVE = 2,
    CHARGING_STATE_PAUSED = 3,
    CHARGING_STATE_FINISHED = 4,
    CHARGING_STATE_ERROR = 5,
    CHARGING_STATE_INVALID = 15,
};

enum ChargingAnimationKind {
    CHARGING_ANIMATION_NONE = 0,
    CHARGING_ANIMATION_ACTIVE = 1,
    CHARGING_ANIMATION_ERROR = 2,
    CHARGING_ANIMATION_INIT = 3,
};

// Image sets: 1 conductive, 2 inductive.
enum {
    CHARGING_SET_CONDUCTIVE = 1,
    CHARGING_SET_INDUCTIVE = 2,
};

constexpr int kChargingRingFrames = 5;  // 040, 055, 070, 085, 100

// The files of one image set (full paths); white is null in a set without
// a white ring.
struct ChargingRingImages {
    const char* white;
    const char* green;
    const char* red;
    const char* blue[kChargingRingFrames];
    const char* yellow[kChargingRingFrames];
};

struct ChargingRing;

// What one page's ring looks like and what the page adds to it.
struct ChargingRingPage {
    // For the log lines.
    const char* name;
    DFBRectangle box;
    const ChargingRingImages* conductive;
    const ChargingRingImages* inductive;
    const char* plug;
    // The set loaded at creation; 0 loads none but the white ring.
    int initialSet;
    // The detail page's active animation: 500 ms without a frame first,
    // and no frame in each cycle's first step.
    bool activeLeadIn;
    // Logged when a running animation is cancelled, with the file, the line
    // and the thread.
    const char* cancelLog;
    // The page's own part of an update, after the ring's: messages, the
    // lock-screen background, icons. Under the ring's lock; may be null.
    void (*afterUpdate)(ChargingRing* ring, int state, uint32_t rawMode);
    // The page's own part of a stop, after the animation and the plug went.
    void (*afterStop)(ChargingRing* ring);
};

struct ChargingRing {
    const ChargingRingPage* page;
    LiteImage* white;
    LiteImage* green;
    LiteImage* red;
    LiteImage* blue[kChargingRingFrames];
    LiteImage* yellow[kChargingRingFrames];
    LiteImage* plug;
    int imageSetMode;
    // The kind the running animation was made for; none while none runs.
    int runningKind;
    // Held by a running animation for its whole life.
    pthread_mutex_t animationMutex;
    // Written by the animation threads.
    std::atomic<int> animationKind;
    // The last charging state handled.
    std::atomic<int> stLaden;
    // Serialises update and stop.
    pthread_mutex_t lock;
    // The animations' pause; null sleeps (tests count the frames with it).
    void (*sleepMs)(int ms);
    // The running animation's thread: a stop wakes its pause and joins it.
    PageThread animation{"charging ring"};
};

// A ring of the page, not yet created.
ChargingRing makeChargingRing(const ChargingRingPage* page);

// The plug and over it the ring's pictures, hidden, in parent at the page's box;
// the white ring of the conductive set and the page's initial set loaded.
void createChargingRing(ChargingRing* ring, LiteBox* parent);
// The same with the set to load instead of the page's; 0 loads none but the
// white ring.
void createChargingRingWithSet(ChargingRing* ring, LiteBox* parent, int set);
// Stops the animation and destroys the plug and every picture of the ring:
// the page's layout goes without them. createChargingRing makes them anew.
void destroyChargingRing(ChargingRing* ring);
// Brings the ring up to date with the vehicle's data.
void updateChargingRing(ChargingRing* ring);
// Stops the animation, hides the plug and runs the page's afterStop.
void stopChargingRing(ChargingRing* ring);
// Stops the animation (its frames hidden); with none running, hides the
// static rings.
void cancelChargingAnimation(ChargingRing* ring);
// Loads the set of mode (1 or 2) into the standing rings (green, blue 100)
// and the running animation's frames; any other mode loads nothing. The
// other frames are loaded when their animation starts and emptied when it
// ends.
void loadChargingRingImages(ChargingRing* ring, int mode);
void hideStaticRingImages(ChargingRing* ring);

// The content dump's word for the ring: the picture's name for a static
// ring, "chargingAnimation:init", ":active", ":error" for an animation,
// "chargingAnimation:none" otherwise.
const char* chargingRingPicture(const ChargingRing* ring);

// The end of a charge that takes minutes from now.
enum ChargingEnd {
    CHARGING_END_INVALID,   // the vehicle gave no time
    CHARGING_END_TODAY,     // under a day away: time in out
    CHARGING_END_ANOTHER_DAY,  // a day or more away: weekday in day, time in out
};
// The end time as "%02d:%02d", or in the 12-hour form "%02d:%02d am"/"pm",
// local time.
ChargingEnd chargingEndTime(uint32_t minutes, time_t now, bool twelveHour, char* out, size_t size, int* weekday);
