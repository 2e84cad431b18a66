// The command feedback overlay: after one of the key's command buttons, the
// command that reached the vehicle (unlocked, locked, trunk, panic) or the
// out-of-range picture and text when it did not; it closes itself 5 s after
// the last command.
#pragma once

#include "activity.h"

extern activity_t feedbackAct;
// The pending dismiss time-out, -1 when none.
extern int dismiss_id;

int initFeedbackAct(activity_t* activity);
// The dismiss time-out: closes the overlay; 0.
int dismiss_handler(int arg);
// The feedback picture's and the background's names and the text's string
// id, one line each.
void feedbackDumpContent(void);
