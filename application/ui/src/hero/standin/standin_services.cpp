// The climate and parking services as an inactive page answers them.

#include "logging.h"
#include "pages.h"
#include "state.h"

uint8_t isAdditionalTimerSetting = 0;

unsigned int getStateBeforeClimate(void) { return UI_STATE_NONE; }

uint8_t hasOKButton(void) { return 0; }

uint8_t checkInFeedbackMode(void) { return 0; }

void stopWaitingPage(void) { log_debug(LOG_MODULE_VEK_UI, "[%s][%d]:%s\n", __FILE__, __LINE__, __func__); }

void rcpMoveButtonPressed(void) {}
