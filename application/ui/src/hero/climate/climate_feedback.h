// The climate waiting page (UI state 36): the overlay that follows every
// climate request with a spinner and a wait text, which the requesting page
// later turns into a success text, a warning or an error explanation with a
// Done button. A 20 s watchdog covers a vehicle that does not answer. UI
// thread only, but for the spinner's own thread.
#pragma once

#include <stdint.h>

// Request codes: an odd code selects a wait text, the next even code its
// success text; 25 is the timer error.
enum WaitingPageRequest {
    WAITING_TIMER_SET = 1,
    WAITING_TIMER_UNSET = 3,
    WAITING_START = 5,
    WAITING_START_DONE = 6,
    WAITING_STOP = 7,
    WAITING_STOP_DONE = 8,
    WAITING_ACTIVATE = 9,
    WAITING_ACTIVATE_DONE = 10,
    WAITING_DEACTIVATE = 11,
    WAITING_DEACTIVATE_DONE = 12,
    WAITING_TIMER_DELETE = 13,
    WAITING_CHARGEMODE = 15,
    WAITING_CLIMATIZE_START = 17,
    WAITING_CLIMATIZE_START_DONE = 18,
    WAITING_CLIMATIZE_STOP = 19,
    WAITING_CLIMATIZE_STOP_DONE = 20,
    WAITING_TIMER_ERROR = 25,
};

// The wait view of type and the 20 s watchdog; the caller then opens the
// overlay with startClimateFeedbackActivety.
void startWaitingPage(int type);
// A result view: success 1 the result of type arrived, 0 the vehicle
// reported an error. Nothing unless the overlay is on screen.
void updateWaitingPage(int type, uint8_t success);
// The watchdog fired or a timer result was accepted.
void enableTimeOut(void);
void disabelTimeOut(void);
uint8_t showTimeOut(void);
