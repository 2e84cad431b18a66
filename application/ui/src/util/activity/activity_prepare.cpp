/*
 * Binds page records to windows through a table indexed by kind, and tracks whether a page has
 * been built. Windows are registered first, then a preparer copies the pointer into the record,
 * and only then can createSingleActivity build the page. The table entries and the created flag
 * are accessed atomically, so threads can read them without a lock.
 */
#include "activity_prepare.h"

#include "ui_log.h"

#include <atomic>

namespace {

constexpr int kFirstType = ACTIVITY_TYPE_BACKGROUND;
constexpr int kLastType = ACTIVITY_TYPE_CLIMATEFEEDBACK;

// Indexed directly by kind, hence the extra element; entry 0 stays unused because kinds start at
// 1.
std::atomic<LiteWindow*> typeWindows[kLastType + 1];

bool isKnownType(int type)
{
    return type >= kFirstType && type <= kLastType;
}

bool hasFixedWindow(int type)
{
    return isKnownType(type) && type != ACTIVITY_TYPE_HERO && type != ACTIVITY_TYPE_SUBHERO;
}

}  // namespace

void setActivityTypeWindow(int type, LiteWindow* window)
{
    if (hasFixedWindow(type)) {
        typeWindows[type].store(window);
    }
}

LiteWindow* getActivityTypeWindow(int type)
{
    return hasFixedWindow(type) ? typeWindows[type].load() : nullptr;
}

// The window is copied at call time, so a later setActivityTypeWindow does not reach records
// already prepared. For the main page and sub-page kinds the lookup gives null, which also clears
// a window set earlier.
int prepareActivity(activity_t* activity, int type)
{
    if (activity == nullptr || !isKnownType(type)) {
        return 0;
    }
    activity->window = getActivityTypeWindow(type);
    return 0;
}

int prepareBackgroundActivity(activity_t* a) { return prepareActivity(a, ACTIVITY_TYPE_BACKGROUND); }
int prepareHeroActivity(activity_t* a) { return prepareActivity(a, ACTIVITY_TYPE_HERO); }
int prepareSubheroActivity(activity_t* a) { return prepareActivity(a, ACTIVITY_TYPE_SUBHERO); }
int prepareLockScreenActivity(activity_t* a) { return prepareActivity(a, ACTIVITY_TYPE_LOCKSCREEN); }
int prepareStatusbarActivity(activity_t* a) { return prepareActivity(a, ACTIVITY_TYPE_STATUSBAR); }
int prepareIndicatorbarActivity(activity_t* a) { return prepareActivity(a, ACTIVITY_TYPE_INDICATORBAR); }
int preparePowerOffActivity(activity_t* a) { return prepareActivity(a, ACTIVITY_TYPE_POWEROFF); }
int prepareTemperatureActivity(activity_t* a) { return prepareActivity(a, ACTIVITY_TYPE_TEMPERATURE); }
int prepareBatteryLowActivity(activity_t* a) { return prepareActivity(a, ACTIVITY_TYPE_BATTERYLOW); }
int preparePreconditionActivity(activity_t* a) { return prepareActivity(a, ACTIVITY_TYPE_PRECONDITION); }
int prepareFeedbackActivity(activity_t* a) { return prepareActivity(a, ACTIVITY_TYPE_FEEDBACK); }
int prepareVehicleImgActivity(activity_t* a) { return prepareActivity(a, ACTIVITY_TYPE_VEHICLEIMG); }
int prepareDialogActivity(activity_t* a) { return prepareActivity(a, ACTIVITY_TYPE_DIALOG); }
int prepareClimateFeedBackActivity(activity_t* a) { return prepareActivity(a, ACTIVITY_TYPE_CLIMATEFEEDBACK); }

int isActivityCreated(const activity_t* activity)
{
    if (activity == nullptr) {
        UI_LOG_DEBUG("[%s][%d]:Activity:%p is NULL\n", static_cast<const void*>(activity));
        return 0;
    }
    // Acquire pairs with the release in markActivityCreated: a thread that sees the flag also sees
    // what the building thread wrote before setting it.
    return (__atomic_load_n(&activity->flags, __ATOMIC_ACQUIRE) & ACTIVITY_FLAG_CREATED) != 0 ? 1 : 0;
}

void markActivityCreated(activity_t* activity)
{
    if (activity != nullptr) {
        __atomic_fetch_or(&activity->flags, ACTIVITY_FLAG_CREATED, __ATOMIC_RELEASE);
    }
}

void clearActivityCreated(activity_t* activity)
{
    if (activity != nullptr) {
        // Only the created bit is cleared; other flags survive a concurrent change because the
        // update is one atomic operation.
        __atomic_fetch_and(&activity->flags, ~ACTIVITY_FLAG_CREATED, __ATOMIC_RELEASE);
    }
}

int onCreateSanityCheck(const activity_t* activity)
{
    return activity == nullptr || activity->window == nullptr ? 1 : 0;
}

void createSingleActivity(activity_t* activity)
{
    if (onCreateSanityCheck(activity) != 0 || isActivityCreated(activity)) {
        return;
    }
    if (activity->onCreate != nullptr) {
        activity->onCreate(ACTIVITY_POSITION_CENTER, activity);
    }
    // Set after onCreate returns, so no reader takes a half-built page for a finished one. The
    // result of onCreate is not looked at, and a page without the callback is marked as well.
    markActivityCreated(activity);
}
