// The info-manager reads every climate page makes: the manager itself, the
// vehicle in range and the vehicle's clock mode.
#pragma once

#include "info_manager_slots.h"

inline InfoManager* im()
{
    return getInfoManager();
}

inline bool connected()
{
    return im_slot<144>(im())() == 1;
}

inline bool twelveHour()
{
    return im_slot<326>(im())() == 1;
}
