// The security details: sub-page 16. The lock picture with the status text
// and a scrolling list of up to six rows: vehicle, doors, boot, the alarm
// that went off (a row that opens the alarm information, state 18), the
// alarm system and the interior and tilt sensor. The alarm rows exist only
// when the vehicle has an alarm system.
#pragma once

#include <lite/label.h>

// The list follows the finger: action 0 down, 1 move, 2 up.
void hero11OnMouse(int action, int x, int y);
// Alignment, font and text of the tag, the label left where it is.
void setupLableByTag(LiteLabel* label, const char* tag);
