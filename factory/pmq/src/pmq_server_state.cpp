/*
 * Defines the shared link record and the wireless-charging busy flag.
 */
#include "pmq_server_state.h"

pmq_server_state g_pmq_state;
std::atomic<uint8_t> wl_charging_busy{0};

int pmq_wl_busy(void)
{
    return wl_charging_busy.load();
}
