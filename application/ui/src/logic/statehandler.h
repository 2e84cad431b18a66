// The state handler: user activity and power management. Its inactivity
// timer raises the suspend request that the power lifecycle polls; every key
// and touch renews it. It keeps the UI's power state (run, soft suspend,
// suspend) and the operations through which input handlers and pages act.
#pragma once

#include "ui_timer.h"

#include <atomic>
#include <stdint.h>

enum {
    STATEHANDLER_RUN = 1,
    STATEHANDLER_SOFT_SUSPEND = 5,
    STATEHANDLER_SUSPEND = 6,
};

typedef struct statehandler_t {
    // First: the touch handlers read its start stamp as the time of the
    // last input.
    ui_timer_t timer;
    // Written by the lifecycle hooks, read by the lifecycle, check and UI
    // threads.
    std::atomic<int32_t> state;
    int (*getState)(void);
    uint8_t suspendRequired;
    uint8_t powerOffRequired;
    void (*setState)(int state);
    void (*renewTimer)(void);
    void (*setTimeout)(int seconds);
    void (*nothing)(void);
    int (*softkey)(void);
    int (*shortpress)(void);
    void (*usbUnplug)(void);
    int (*showGoodbye)(int arg);
    void (*setSuspendRequired)(void);
    void (*unsetSuspendRequired)(void);
    void (*setPowerOffRequired)(void);
    void (*unsetPowerOffRequired)(void);
    // A command button of the vehicle was used; cleared by the feedback
    // overlay.
    std::atomic<uint8_t> feedbackFlag;
} statehandler_t;

statehandler_t* get_statehandler(void);
// Starts the inactivity timer: 15 s, repeating.
void init_statehandler(void);
// Starts it again with 30 s.
void restartStateHandler(void);
void uninit_statehandler(void);
// The lifecycle's two requests; 0 before init_statehandler.
uint8_t isSuspendRequired(void);
uint8_t isPowerOffRequired(void);

// Renews the inactivity timer; nothing before init_statehandler.
void renewInactivityTimer(void);
// The short press of the power key; 0 before init_statehandler.
int statehandlerShortpress(void);

int on_inactivity_timeout(void* arg);
int softkey_handler(void);
// Window time-out: the goodbye screen, through the power-off overlay when it
// is not up yet.
int show_goodbye_screen(int arg);
void ui_goodbye_screen(void);
