// The vehicle's service entries: the entry of an item and the vehicle's wish to show it.
#include "service_entries.h"

#include "cbs_service.h"
#include "vehicleinfo_slots.h"

int serviceEntryOf(uint32_t id)
{
    const bool check = isCBSVehicleCheck(static_cast<int>(id));
    for (int e = kServiceEntryFirst; e <= kServiceEntryLast; ++e) {
        const uint32_t reported = serviceEntryId(e);
        if (reported == id || (check && isCBSVehicleCheck(static_cast<int>(reported)))) {
            return e;
        }
    }
    return 0;
}

bool serviceEntryShown(uint32_t status)
{
    const uint32_t kind = status & 0x3;
    return kind == 0 || (kind == 3 && ((status >> 6) & 0x3) == 1);
}
