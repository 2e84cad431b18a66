// The info-manager reads the climate pages make; the ones other areas make
// too are in page_slots.h.
#pragma once

#include "page_slots.h"
