// The vehicle image overlay: a large picture of the user's vehicle model,
// by the vehicle type of the configuration, in the lower part of its
// 240 x 640 window. Nothing makes it current; its window follows the
// background's opacity.
#pragma once

#include "activity.h"

#include <stdint.h>

extern activity_t vehicleimgAct;

int initVehicleImgAct(activity_t* activity);
// Shows the picture and redraws it.
void showImage(void);
// Loads the picture of a new vehicle type; 0.
int vehicleimg_event_notify(void* owner, uint32_t type, uint32_t action, intptr_t argument);
