// The UI state table and the UI control object: which page shows each of
// the 37 UI states, its carousel neighbours, where it returns to, and the
// one primitive that makes a state current. Overlays come and go by
// priority: a higher state number may cover a lower one, never the reverse.
#pragma once

#include "activity.h"

#include <pthread.h>
#include <stdint.h>

// UI states: main pages, sub-pages, overlays, and "none".
enum {
    UI_STATE_SECURITY = 0,
    UI_STATE_VEHICLE_INFO = 1,
    UI_STATE_RANGE = 2,
    UI_STATE_CLIMATE = 3,
    UI_STATE_RCP = 4,
    UI_STATE_LAST_MAIN = 4,
    UI_STATE_RANGE_DETAIL = 5,
    UI_STATE_FIRST_SUBHERO = 5,
    UI_STATE_CLIMATE_DETAIL = 6,
    UI_STATE_TIMER_SETTING = 7,
    UI_STATE_TIMER_WHEELS = 8,
    UI_STATE_HYBRID_CLIMATE = 9,
    UI_STATE_HYBRID_CHARGE_MODE = 10,
    UI_STATE_HYBRID_TIMER_OVERVIEW = 11,
    UI_STATE_HYBRID_TIMER_SETTING = 12,
    UI_STATE_DEPARTURE_WHEELS = 13,
    UI_STATE_RCP_DETAIL = 14,
    UI_STATE_SERVICE_LIST = 15,
    UI_STATE_SECURITY_DETAIL = 16,
    UI_STATE_WINDOWS = 17,
    UI_STATE_ALARM_INFO = 18,
    // One service detail page per service item, in the service list's order.
    UI_STATE_SERVICE_DETAIL_FIRST = 19,
    UI_STATE_SERVICE_DETAIL_LAST = 27,
    UI_STATE_LIGHTS = 28,
    UI_STATE_LAST_SUBHERO = 28,
    UI_STATE_LOCKSCREEN = 29,
    UI_STATE_PRECONDITION = 30,
    UI_STATE_TEMPERATURE = 31,
    UI_STATE_BATTERYLOW = 32,
    UI_STATE_POWEROFF = 33,
    UI_STATE_FEEDBACK = 34,
    UI_STATE_VEHICLE_IMAGE = 35,
    UI_STATE_CLIMATE_WAITING = 36,
    UI_STATE_COUNT = 37,
    UI_STATE_NONE = 37,
};
typedef struct uiStateEntry_t {
    int32_t state;
    activity_t* activity;
    int32_t right;
    activity_t* rightActivity;
    int32_t left;
    activity_t* leftActivity;
    int32_t back;
    int32_t main;
} uiStateEntry_t;

// Bits of uiCtl_t::flags.
enum : uint32_t {
    UI_FLAG_SWIPING = 0x1,
    UI_FLAG_FADE_IN = 0x2,
    UI_FLAG_FADE_OUT = 0x4,
    UI_FLAG_FINGER_DOWN = 0x8,
    UI_FLAG_DRAGGING = 0x10,
    UI_FLAG_POP_UP = 0x20,
    UI_FLAG_POP_OFF = 0x40,
    UI_FLAG_TOUCH_BLOCKED = 0x80,
    UI_FLAG_BACK_KEY_IGNORED = 0x200,
    UI_FLAG_REFRESH_PENDING = 0x400,
};

typedef struct uiCtl_t {
    uiStateEntry_t* current;
    uiStateEntry_t* touchState;
    uint32_t flags;
    int32_t downX;
    int32_t downY;
    int32_t upX;
    int32_t upY;
    int32_t dx;
    int32_t dy;
    int32_t speedX;
    int32_t speedY;
    void (*swipeRight)(void);
    void (*swipeLeft)(void);
    void (*drag)(uiStateEntry_t* row, int dx);
    pthread_mutex_t mutex;
    pthread_cond_t cond;
} uiCtl_t;

extern uiStateEntry_t uiStates[UI_STATE_COUNT];
extern uiCtl_t gUiCtl;
// Serialises pop-ups, pop-offs and the animated transitions.
extern pthread_mutex_t uiTransitionMutex;

uiCtl_t* getUiControlObj(void);

// The row of a state; null for 37 and numbers outside the table.
uiStateEntry_t* getUiStateRow(int state);
// The current state, 37 while there is none. Any thread.
int getCurrentUiState(void);

// Flag operations that other threads may run as well.
void setUiFlag(uiCtl_t* ctl, uint32_t bits);
void clearUiFlag(uiCtl_t* ctl, uint32_t bits);
bool hasUiFlag(const uiCtl_t* ctl, uint32_t bits);

// A transition, a pop-up or pop-off, or the carousel drag runs, or touch is
// blocked. The finger being down alone does not count.
bool isDoingUiAction(const uiCtl_t* ctl);

int initUiStateMachine(uiCtl_t* ctl);
int initUiControl(uiCtl_t* ctl);
void changeToNextState(uiCtl_t* ctl, int to);
void updateUIActivity(uiCtl_t* ctl, uiStateEntry_t* fromRow, uiStateEntry_t* toRow);
int popUpActivityToNextState(int to);
int popOffActivityToNextState(int from);
void clear_button_pressed_state(uiStateEntry_t* row);
int updateUIStates(int arg);
void removeRcpHeroIfAbsent(uiCtl_t* ctl);
