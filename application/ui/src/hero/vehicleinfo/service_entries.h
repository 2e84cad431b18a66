// The vehicle's service entries as the vehicle information pages read
// them: which entry reports an item, and whether the vehicle asks to show
// it.
#pragma once

#include <stdint.h>

// The entry (1 to 13) that reports the item; 0 when none does. The vehicle
// check matches under either of its ids.
int serviceEntryOf(uint32_t id);

// Status bits 0-1 clear, or 3 with bits 6-7 at 1: the vehicle asks to show
// the item.
bool serviceEntryShown(uint32_t status);
