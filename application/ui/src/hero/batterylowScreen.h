// The key-battery-low warning: a battery picture, a title, a message and
// OK. The battery check opens it when the key's charge has stayed low and
// closes it once the charge recovers or charging starts.
#pragma once

#include "activity.h"

#include <lite/text_button.h>

#include <stdint.h>

extern activity_t batterylowAct;

int initBatteryLowAct(activity_t* activity);
// Sets the texts again on a coding (language) change; 0.
int batterylow_screen_event_notify(void* owner, uint32_t type, uint32_t action, intptr_t argument);
void battery_low_ok(LiteTextButton* button, void* data);
// The picture's name and the title's and message's string ids, one line
// each.
void batterylowDumpContent(void);
