// The temperature warning: the key's battery is too hot. At the lower level
// the user may dismiss it with OK; at the higher one there is no OK and the
// key suspends soon after the last input.
#pragma once

#include "activity.h"

#include <lite/text_button.h>

#include <stdint.h>

extern activity_t temperatureAct;

int initTemperatureAct(activity_t* activity);
// Sets the texts again on a coding (language) change; 0.
int temperature_screen_event_notify(void* owner, uint32_t type, uint32_t action, intptr_t argument);
void temperature_ok(LiteTextButton* button, void* data);
// The picture's name, OK's picture name and string id, the title's and the
// message's string ids, one line each.
void temperatureDumpContent(void);
