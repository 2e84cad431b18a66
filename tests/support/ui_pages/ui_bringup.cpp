/*
 * Brings the UI's windows, state table and first page up in a fixed order, stopping with 1 at the
 * first window failure, and passes the rig's reset, latch and release requests to whatever
 * controls were registered.
 */
#include "ui_bringup.h"

#include "state.h"
#include "ui_activity.h"

namespace keytest {
namespace {

// Zero before any static constructor runs, so a pages library may set it
// from its own.
PageControls controls;

}  // namespace

void setPageControls(const PageControls& c)
{
    controls = c;
}

void resetPages()
{
    if (controls.reset != nullptr) {
        controls.reset();
    }
}

void armPageBuildLatch()
{
    if (controls.armBuildLatch != nullptr) {
        controls.armBuildLatch();
    }
}

void releaseHeldPages()
{
    if (controls.releaseHeld != nullptr) {
        controls.releaseHeld();
    }
}

}  // namespace keytest

int bringUpUi(bool startBackground)
{
    if (createBackgroundWindow() != 0 || createVehicleImgWindow() != 0) {
        return 1;
    }
    createBackgroundActivity();
    initActivityList();
    if (createHeroAndFixedWindows() != 0) {
        return 1;
    }
    uiCtl_t* ctl = getUiControlObj();
    initUiStateMachine(ctl);
    initUiControl(ctl);
    if (startBackground) {
        startBackgroundActivity();
    }
    // The row behind the lock screen, its activity and its willAppear may each be null. The
    // refresh flag is set only after willAppear ran, so a skipped page leaves no refresh pending
    // from here.
    uiStateEntry_t* behind = getUiStateRow(uiStates[UI_STATE_LOCKSCREEN].back);
    if (behind != nullptr && behind->activity != nullptr && behind->activity->willAppear != nullptr) {
        behind->activity->willAppear(behind->activity);
        setUiFlag(ctl, UI_FLAG_REFRESH_PENDING);
    }
    return 0;
}
