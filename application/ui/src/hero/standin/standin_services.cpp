// The parking services as an inactive page answers them.

#include "logging.h"
#include "pages.h"
#include "state.h"

int is_in_info_box(void) { return 0; }

void rcp_info_tap_inout_softkey(void) {}

void rcpMoveButtonPressed(void) {}
