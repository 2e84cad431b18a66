// Stand-ins for the pages that are not built yet: each page record with its
// preparer and an onCreate that only checks its record. A few act, so that
// keyapp is usable before its pages exist: the feedback overlay closes on
// request.
#pragma once

#include "activity.h"

// onCreate of every stand-in: the record's sanity check only.
int standinOnCreate(int position, activity_t* activity);
