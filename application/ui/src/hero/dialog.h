// The dialog window: the question whether to install a firmware that waits
// in "/fwtmp/newzolfw".
#pragma once

#include "activity.h"

extern activity_t dialogAct;

int initDialogAct(activity_t* activity);

// Shows the firmware question over everything.
void showFwUpgradeDialog(void);
// Hides the question's labels and buttons.
void hideFwUpgrade(void);
// Whether a dialog is open.
int is_dialog_active(void);
// Closes any dialog and makes the window transparent, also when none is open.
void cancel_dialog(void);
