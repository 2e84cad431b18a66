// The lock screen until its page exists: an empty overlay left by the
// upward slide, without moving windows along with the finger.

#include "activity_prepare.h"
#include "lockscreen_entry.h"
#include "logging.h"
#include "pages.h"
#include "standin_pages.h"
#include "state.h"
#include "statehandler.h"

#include <stdlib.h>

activity_t lockScreenAct;

namespace {

// A stroke counts when it starts below this line, moved more than the
// slop and ends more than the distance higher.
constexpr int kStrokeStartBelowY = 168;
constexpr int kMoveSlop = 20;
constexpr int kDismissDistance = 100;

// UI thread only.
int g_downY = -1;
bool g_moved = false;

}  // namespace

int initLockScreenAct(activity_t* activity)
{
    const int result = prepareLockScreenActivity(activity);
    activity->onCreate = standinOnCreate;
    return result;
}

void onLockScrenTouchDown(uiCtl_t* ctl, int y)
{
    (void)ctl;
    g_downY = y;
    g_moved = false;
}

void onLockScreenTouchMove(uiCtl_t* ctl, int y)
{
    (void)ctl;
    if (g_downY >= 0 && abs(y - g_downY) > kMoveSlop) {
        g_moved = true;
    }
}

void onLockScreenTouchUp(uiCtl_t* ctl, int y)
{
    const bool dismiss = g_downY > kStrokeStartBelowY && g_moved && g_downY - y > kDismissDistance;
    g_downY = -1;
    g_moved = false;
    if (!dismiss) {
        return;
    }
    log_debug(LOG_MODULE_VEK_UI, "Dismiss LockScreen");
    clearUiFlag(ctl, UI_FLAG_FINGER_DOWN | UI_FLAG_DRAGGING);
    renewInactivityTimer();
    stopLockScreenActivity(ctl);
}
