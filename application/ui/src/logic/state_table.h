// The constant template of the UI state table.
#pragma once

#include "state.h"

// Copies the template row by row into rows (UI_STATE_COUNT rows).
void copyUiStateTemplate(uiStateEntry_t* rows);
