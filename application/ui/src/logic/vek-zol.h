// Input of the UI: the two hardware keys from the key manager and the
// touches that reach the main window.
#pragma once

#include "key_event.h"

#include <lite/types.h>

int zolKeyEventCallback(Key key, Event event);
int onMouseButtonDown(LiteBox* box, int x, int y, DFBInputDeviceButtonIdentifier button);
int onMouseMove(LiteBox* box, int x, int y, DFBInputDeviceButtonIdentifier button);
int onMouseButtonUp(LiteBox* box, int x, int y, DFBInputDeviceButtonIdentifier button);

// The thread that hands power-key short presses to the state handler, off
// the UI thread.
void create_check_thread(void);
void destroy_check_thread(void);
void clean_presslist(void);
// 1 when a short press was pending (and is now taken), else 0.
int is_pending_and_remove_first(void);
// Ends the process with status 1.
void handler(int signal);

// Touch dispatch types.
enum {
    TOUCH_DISPATCH_DOWN = 0x10000,
    TOUCH_DISPATCH_UP = 0x20000,
};

// Hands a press or release at a screen point to the pressable box under it
// in the current page's window (the dialog's while a dialog shows).
void dispatchTouchToBox(int type, int x, int y, DFBInputDeviceButtonIdentifier button);

enum {
    SWIPE_LEFTWARD = 1,
    SWIPE_RIGHTWARD = 2,
    SWIPE_UPWARD = 3,
    SWIPE_DOWNWARD = 4,
};
// Whether the stroke from (x1, y1) to (x2, y2) is a swipe in direction.
bool isSwipe(int x1, int y1, int x2, int y2, int direction);
