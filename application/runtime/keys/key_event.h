// Logical key events: what the on/off key, the back key and the vehicle's
// hard-key buttons mean once they have been mapped, whichever way they came in.
#pragma once

#include <stdint.h>

enum Key : int32_t {
    KEY_NONE = 0,  // an unknown key code maps here
    KEY_ON_OFF = 1,
    KEY_BACK = 2,
    KEY_BUTTON_1 = 3,
    KEY_BUTTON_2 = 4,
    KEY_BUTTON_3 = 5,
    KEY_BUTTON_4 = 6,
    KEY_BUTTON_5 = 7,
};

enum Event : int32_t {
    EVENT_NONE = 0,  // an unknown window-event type maps here
    EVENT_PRESS = 1,
    EVENT_RELEASE = 2,
    EVENT_LONG_PRESS = 3,
};

typedef int (*key_event_callback_t)(Key key, Event event);
