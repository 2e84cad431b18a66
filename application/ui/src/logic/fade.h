// The vertical slides between pages: a sub-page slides up over its parent
// and slides down again to uncover it.
#pragma once

#include "state.h"

#include <lite/types.h>

enum {
    // The new page slides up over the old one.
    FADE_MODE_SLIDE_UP = 1,
    // The old page slides down and uncovers the new one.
    FADE_MODE_SLIDE_DOWN = 2,
};

// 0, or 1 when a window is missing or the mode is unknown.
int newfadeInImpl(LiteWindow* from, LiteWindow* to, int mode);
void fadeInSubhero(uiCtl_t* ctl, int to);
void fadeOutSubhero(uiCtl_t* ctl);
void fadeOutMainHero(uiCtl_t* ctl);

// Waits, while the pre-creation thread is asked for it, until the page of
// the state is built. Builds it here when the creator has already finished.
void waitForStateBuilt(int state);
