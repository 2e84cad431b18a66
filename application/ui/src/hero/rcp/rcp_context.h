// The parking run's context: the state machine over the vehicle's parking
// connection state ST_CONN (0 to 15), the state objects, and the fields the
// states and the pop-up layer keep between calls. Everything here runs on
// the UI thread; state 1's widgets have their own mutex for its splash
// thread.
#pragma once

#include "activity.h"
#include "page_thread.h"
#include "simple_list.h"

#include <lite/image.h>
#include <lite/label.h>

#include <pthread.h>
#include <stdint.h>

// One state: its five operations, in this order.
typedef struct RcpStateOps {
    // After the state became current.
    void (*enter)(activity_t* activity);
    // Before another state becomes current, and on RcpContextStop.
    void (*exit)(activity_t* activity);
    // Once, when the context is built (states 1 to 7).
    void (*init)(activity_t* activity);
    // A vehicle-data event: argument 0 a parking status, else a coding
    // update.
    int (*handle)(activity_t* activity, int argument);
    // The back key or the pop-up's leave request.
    void (*back)(activity_t* activity, int flag);
} RcpStateOps;

constexpr int RCP_ST_CONN_COUNT = 16;
constexpr int RCP_POPUP_ITEM_COUNT = 3;
constexpr int RCP_SPLASH_FRAME_COUNT = 3;

typedef struct RcpContext {
    const RcpStateOps* current;
    uint8_t built;
    const RcpStateOps* table[RCP_ST_CONN_COUNT];
    uint8_t RcpRunning;
    // The pop-up's waiting animation.
    PageThread donutThread{"rcp donut"};
    // Triangle, primary label, secondary label of the pop-up list.
    simpleListItem_t* popupItems[RCP_POPUP_ITEM_COUNT];
    uint8_t state7ButtonStatus;
    uint8_t state2ButtonStatus;
    // State 1, the connecting splash.
    uint8_t state1Leaving;
    uint8_t state1ChangePending;
    pthread_mutex_t state1Mutex = PTHREAD_MUTEX_INITIALIZER;
    PageThread splashThread{"rcp splash"};
    LiteImage* splashBackground;
    LiteImage* splashVehicle;
    LiteImage* splashFrames[RCP_SPLASH_FRAME_COUNT];
    LiteImage* splashConnected;
    LiteLabel* splashPrimary;
    LiteLabel* splashSecondary;
    int state1TimeoutId = -1;
} RcpContext;

RcpContext* rcpContext(void);

// The vehicle's parking connection state and the pop-up text id.
int rcpStConn(void);
uint32_t rcpTextId(void);

void rcpContextWindowInit(activity_t* activity);
// The detail page's window lost its widgets: the states' widgets are built
// anew with the context on the next appearance.
void rcpContextForgetWidgets(void);
void RcpContextStart(activity_t* activity);
void RcpContextStop(activity_t* activity);
void RcpStateChange(int stConn, activity_t* activity);
void rcpContextBackButton(int flag);
void RcpContextSetRcpRunning(void);
void RcpContextClearRcpRunning(void);
bool isCurrentState1(void);
// Window time-out: to state 0 after the current callback.
int rcpState7ChangeToMain(int arg);
// The parking run's vehicle-data listener; 1 when no state is current.
int RcpContextNotifyHandler(activity_t* activity, uint32_t type, uint32_t action, intptr_t argument);

// The detail page's activity (the states' operations get it as argument;
// window time-outs find it here).
activity_t* rcpActivity(void);
// Queues the detail page's fade-out as a window time-out after delay ms.
void rcpQueueFadeOut(int delayMs);
