// The parking move button as an inactive page answers it.

#include "pages.h"

void rcpMoveButtonPressed(void) {}
