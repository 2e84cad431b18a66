// The layout list of a page: the boxes it positions relative to its base.
#pragma once

#include "activity.h"

// Destroys the box of every layout entry, frees the entries and leaves the
// list empty. A null activity is ignored.
void clearUiLayoutList(activity_t* activity);
