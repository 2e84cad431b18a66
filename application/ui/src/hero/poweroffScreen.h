// The power-off overlay: the question whether to switch the key off, with
// OK and Cancel, popped up by the on/off key held on a page; and the stage
// on which the goodbye screen is drawn while the key powers down.
#pragma once

#include "activity.h"

#include <lite/text_button.h>

#include <stdint.h>

extern activity_t poweroffAct;

int initPowerOffAct(activity_t* activity);
// Lays the texts out again on a coding (language) change; 0.
int poweroff_screen_event_notify(void* owner, uint32_t type, uint32_t action, intptr_t argument);
void power_menu_ok(LiteTextButton* button, void* data);
void power_menu_cancel(LiteTextButton* button, void* data);
