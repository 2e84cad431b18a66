// Input of the UI: the two hardware keys from the key manager and the
// touches that reach the main window.
#pragma once

#include "key_event.h"

#include <lite/types.h>

int zolKeyEventCallback(Key key, Event event);
int onMouseButtonDown(LiteBox* box, int x, int y, DFBInputDeviceButtonIdentifier button);
int onMouseMove(LiteBox* box, int x, int y, DFBInputDeviceButtonIdentifier button);
int onMouseButtonUp(LiteBox* box, int x, int y, DFBInputDeviceButtonIdentifier button);
