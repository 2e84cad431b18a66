// The info-manager reads the parking pages make; the ones other areas make
// too (the connection status, the key battery, the vehicle type) are in
// page_slots.h.
#pragma once

#include "page_slots.h"

#include <stdint.h>

// get_rcp_st_conn: the vehicle's parking connection state, ST_CONN (0 to 15).
inline uint32_t parkingConnectionState()
{
    return im_slot<348>(im())();
}

// get_rcp_text_id: the id of the message the vehicle wants shown (image
// byte 392); 0 for none.
inline uint32_t parkingTextId()
{
    return im_slot<350>(im())();
}
