// The parking run's context: the state machine over the vehicle's parking connection state.
#include "rcp_context.h"

#include "im_events.h"
#include "mutex_lock.h"
#include "overlay_requests.h"
#include "rcp_popup.h"
#include "rcp_slots.h"
#include "rcp_states.h"
#include "ui_log.h"
#include "vehicle_update_record.h"

#include <lite/event_loop.h>

#include <stddef.h>

namespace {

// ST_CONN values whose status is ignored: 2, 9, 13, 14 and 15.
constexpr uint32_t kIgnoredStConn = 0xE204;
// A hard-key action that onRkeEvent only logs; no state is told of it.
constexpr uint32_t kHardKeyAction = 0x2000000;

// Static storage, so the fields without a default start at zero: current is null until
// RcpContextStart, and the table stays empty until buildContext fills it.
RcpContext context{};

// Kept for callers that have no activity to pass, such as the back key and window time-outs.
// RcpContextStop leaves it set.
activity_t* runActivity;

// Runs the states' init operations and fills the table once per window. Both the window's build
// and each notification call it, so the built flag makes repeated calls cheap;
// rcpContextForgetWidgets clears the flag to have the inits run again.
void buildContext(activity_t* activity)
{
    if (context.built == 1) {
        return;
    }
    const RcpStateOps* const withInit[] = {RcpState1Ref, RcpState2Ref, RcpState3Ref, RcpState4Ref,
                                           RcpState5Ref, RcpState6Ref, RcpState7Ref};
    for (const RcpStateOps* state : withInit) {
        if (state != nullptr && state->init != nullptr) {
            state->init(activity);
        }
    }
    // Indexed by ST_CONN, which is not the number in a state's name: ST_CONN 4 leads to
    // RcpState2Ref, 6 to RcpState5Ref and 8 to RcpState3Ref. Values without a state of their own
    // share the exception state.
    const RcpStateOps* const table[RCP_ST_CONN_COUNT] = {
        RcpState0Ref,         RcpState1Ref,         RcpExceptionStateRef, RcpConnectionEstablishDeniedStateRef,
        RcpState2Ref,         RcpState4Ref,         RcpState5Ref,         RcpState7Ref,
        RcpState3Ref,         RcpExceptionStateRef, RcpState6Ref,         RcpExceptionStateRef,
        RcpExceptionStateRef, RcpExceptionStateRef, RcpExceptionStateRef, RcpExceptionStateRef,
    };
    for (int i = 0; i < RCP_ST_CONN_COUNT; ++i) {
        context.table[i] = table[i];
    }
    context.built = 1;
}

int onRkeEvent(activity_t* activity, uint32_t action)
{
    switch (action) {
    case UR_CODING:
        UI_LOG_DEBUG("[%s][%d]:CODING message received");
        // handle is called without a null check, unlike enter, exit and back, so a state that can
        // become current must supply it.
        context.current->handle(activity, 1);
        return 0;
    case UR_RCP_FAIL:
        // The failure ends the run only while state 1 is current, and it goes through that state's
        // back operation with flag 1.
        if (context.current == RcpState1Ref) {
            UI_LOG_DEBUG("[%s][%d]:UR_RCP_FAIL received, Exit RCP function.");
            rcpContextBackButton(1);
        } else {
            UI_LOG_DEBUG("[%s][%d]:Shouldn't receive UR_RCP_FAIL in this branch");
        }
        return 0;
    case kHardKeyAction:
        UI_LOG_DEBUG("[%s][%d]:in hardkey received, pact:0x%08x\n", action);
        return 0;
    case UR_RCP_STATUS:
        // Bit n of the mask stands for ST_CONN n. For 9, 0xE204 >> 9 is 0x71, which is odd, so the
        // status is dropped; for 6 the shift gives 0x388, which is even, so the state handles it.
        if ((kIgnoredStConn >> rcpStConn()) & 1) {
            UI_LOG_DEBUG("[%s][%d]:Ignore the state.");
        } else {
            context.current->handle(activity, 0);
        }
        return 0;
    default:
        UI_LOG_DEBUG("[%s][%d]:Unreasonable Message type, should not be received here.");
        return 0;
    }
}

}  // namespace

RcpContext* rcpContext(void)
{
    return &context;
}

int rcpStConn(void)
{
    // The mask keeps the value within 0 to 15, so it is a valid index into the table and a valid
    // shift count in onRkeEvent.
    return static_cast<int>(parkingConnectionState() & 0xF);
}

uint32_t rcpTextId(void)
{
    return parkingTextId() & 0xFF;
}

activity_t* rcpActivity(void)
{
    return runActivity;
}

void rcpQueueFadeOut(int delayMs)
{
    lite_enqueue_window_timeout(delayMs, startRcpSubFadeOutActivity, 0, nullptr);
}

void rcpContextWindowInit(activity_t* activity)
{
    runActivity = activity;
    buildContext(activity);
}

void rcpContextForgetWidgets(void)
{
    // The thread is stopped before the lock is taken, so state1Mutex is not held here while a
    // splash that may need it comes to its end.
    context.splashThread.stop();
    {
        const MutexLock locked(&context.state1Mutex);
        context.splashBackground = nullptr;
        context.splashVehicle = nullptr;
        for (LiteImage*& frame : context.splashFrames) {
            frame = nullptr;
        }
        context.splashConnected = nullptr;
        context.splashPrimary = nullptr;
        context.splashSecondary = nullptr;
    }
    context.built = 0;
}

void RcpContextStart(activity_t* activity)
{
    runActivity = activity;
    // State 0 is set directly, without its enter, so that the change to state 1 has a defined
    // state to leave. The table must be built by then, or the change is refused and the run stays
    // in state 0.
    context.current = RcpState0Ref;
    RcpStateChange(1, activity);
}

void RcpContextStop(activity_t* activity)
{
    // The pop-up goes first, while the state that showed it is still current; the state's own exit
    // follows.
    disablePopup();
    if (context.current != nullptr && context.current->exit != nullptr) {
        context.current->exit(activity);
    }
    // No worker of the run outlives it: a splash still in its clean-up and
    // the pop-up's animation end here.
    context.splashThread.stop();
    context.donutThread.stop();
    context.current = RcpState0Ref;
}

void RcpStateChange(int stConn, activity_t* activity)
{
    UI_LOG_DEBUG("[%s][%d]:Next State will be: 0x%02x", stConn);
    // A value outside 0 to 15, or a table not yet built, gives null. The change is then refused
    // before exit runs, so the current state stays whole.
    const RcpStateOps* next = stConn >= 0 && stConn < RCP_ST_CONN_COUNT ? context.table[stConn] : nullptr;
    if (next == nullptr) {
        UI_LOG_DEBUG("[%s][%d]:stateRef is NULL, invalid state requested, %d", stConn);
        return;
    }
    if (context.current != nullptr) {
        if (context.current->exit != nullptr) {
            // exit still sees the old state as current, while enter below already sees the new
            // one. A change to the state that is current is not filtered out: it runs exit and
            // enter again.
            context.current->exit(activity);
        }
    } else {
        UI_LOG_DEBUG("[%s][%d]:CurrentStateRef is NULL");
    }
    context.current = next;
    if (next->enter != nullptr) {
        next->enter(activity);
    }
}

void rcpContextBackButton(int flag)
{
    if (context.current != nullptr && context.current->back != nullptr) {
        context.current->back(runActivity, flag);
    }
}

void RcpContextSetRcpRunning(void)
{
    context.RcpRunning = 1;
}

void RcpContextClearRcpRunning(void)
{
    context.RcpRunning = 0;
}

bool isCurrentState1(void)
{
    return context.current == RcpState1Ref;
}

int rcpState7ChangeToMain(int)
{
    RcpStateChange(0, runActivity);
    return 0;
}

int RcpContextNotifyHandler(activity_t* activity, uint32_t type, uint32_t action, intptr_t)
{
    buildContext(activity);
    if (context.current == nullptr) {
        UI_LOG_DEBUG("[%s][%d]:State Point: NULL");
        return 1;
    }
    if (type == EC_RKE) {
        return onRkeEvent(activity, action);
    }
    if (type == EC_RCP_TIME_OUT) {
        UI_LOG_DEBUG("[%s][%d]:EC_RCP_TIME_OUT received, quit RCP");
        // Id 0 takes the pop-up down without a successor. The change to state 0 is queued rather
        // than made here, so the current state is not left in the middle of this notification.
        rcpPopupViewSetup(0, nullptr, nullptr, nullptr, 0);
        lite_enqueue_window_timeout(0, rcpState7ChangeToMain, 0, nullptr);
    }
    return 0;
}
