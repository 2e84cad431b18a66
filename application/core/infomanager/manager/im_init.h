// Bringing the info manager up, once, during the UI bring-up.
#pragma once

#include "key_event.h"

// 0. Restores the record, fills every slot, registers the vehicle-data
// callback and starts the checks. A second call only logs.
int initInfoManager();
// The info manager's key-event callback: logs the event.
int infoManagerKeyEventCallback(Key key, Event event);

// Fill the method slots (steps of initInfoManager).
void im_fill_slots_137_to_224();
void im_fill_slots_238_to_366();
