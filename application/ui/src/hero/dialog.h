// The firmware dialog.
#pragma once

#include "activity.h"

extern activity_t dialogAct;

int initDialogAct(activity_t* activity);

// Whether a dialog is open (its kind is not 0).
int is_dialog_active(void);
// Closes the open dialog, if any: its window turns transparent.
void cancel_dialog(void);
