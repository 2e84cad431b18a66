// Stand-ins for the pages that are not built yet: each page record with its
// preparer and an onCreate that only checks its record.
#pragma once

#include "activity.h"

// onCreate of every stand-in: the record's sanity check only.
int standinOnCreate(int position, activity_t* activity);
