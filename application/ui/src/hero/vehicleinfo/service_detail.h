// The service detail pages: sub-pages 19 to 27, one per service item,
// opened from the service list. The item's title, a large icon coloured by
// its status and a description chosen by the status (with the due-date and
// distance lines where the item has them). One page implementation serves
// the nine activities; its widgets are shared and built anew in the window
// of the page that appears.
#pragma once

#include "activity.h"

#include <stdint.h>

// The UI state of the item's detail page; the vehicle check's under either
// of its ids.
int serviceDetailState(uint32_t id);

int CBSOnCreate(int position, activity_t* activity);
void CBSWillAppear(activity_t* activity);
void CBSOnStart(activity_t* activity);
void CBSOnStop(activity_t* activity);
void CBSOnExit(activity_t* activity);
void CBSOnMouse(int action, int x, int y);
