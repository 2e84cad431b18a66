// Plain entry points into the key manager, for the main window's key
// handlers, the MCU link's hard-key records and the callback registrations.
// Each creates the key manager (and starts its thread) on first use.
#pragma once

#include "key_event.h"
#include "vehicle_update_record.h"

#include <directfb.h>

// Named only: the window is not looked at here.
typedef struct LiteWindow LiteWindow;

int handleWindowEvent(LiteWindow* window, DFBWindowEvent* event);
int handleHardkeyEvent(const hard_key_t* rec);
int addKeyEventCallback(key_event_callback_t cb);
