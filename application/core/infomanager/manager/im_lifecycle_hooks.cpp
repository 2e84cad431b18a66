/*
 * Ties power state changes to info manager work: entering power-off saves the record, entering
 * run-main starts the connection status and boot request afresh, and leaving it ends clock setting
 * and reports the battery. The query functions turn key readings into yes or no answers.
 */
#include "im_lifecycle_hooks.h"

#include "devctrl.h"
#include "im_connection.h"
#include "im_key_state.h"
#include "im_persistence.h"
#include "vehicle_queries.h"

#include "qas_message.h"

#include <stdint.h>

void infoManagerOnExitPowerOff() {}

void infoManagerOnEnterPowerOff()
{
    save_infoMgr_data();
}

void infoManagerOnEnterRunMain()
{
    reset_connection_status();
    if (devctrl_get_batt_charging() == DEVCTRL_BATT_DISCHARGING) {
        im_reserved_hook_3();
    }
    boot_request();
    set_batterylow_show_state(0);
}

// For the -1 case the casts give 0xFFFF and then 255, which is what reaches the cap.
void infoManagerOnExitRunMain()
{
    cancel_settime();
    // The low bits of the readings, as the key has always sent them; the
    // link caps each at 100, so an unreadable reading (-1) arrives as 100.
    soc_and_soh_of_key_battery(static_cast<uint8_t>(static_cast<uint16_t>(devctrl_get_batt_capacity())),
                               static_cast<uint8_t>(static_cast<uint16_t>(devctrl_get_batt_soh())));
}

// Raises the same flag as the soft suspend exit, so readers cannot tell which one ended.
void infoManagerOnExitSuspendMain()
{
    set_temperature_resume_flag(1);
}

void infoManagerOnExitSoftSuspendMain()
{
    set_temperature_resume_flag(1);
}

bool isKeyInCriticalState()
{
    return get_key_critical_state() != 0;
}

bool imIsSupportWirelessRealSuspend()
{
    return isSupportWirelessRealSuspend();
}

bool imIsWirelessCharging()
{
    return isWirelessCharging();
}

bool imIsUsbCharging()
{
    return isUsbCharging();
}

// Full, unknown and unreadable are neither charging nor discharging, so false here does not imply
// that imIsBattDischarging is true.
bool imIsBattCharging()
{
    return getBattCharging() == DEVCTRL_BATT_CHARGING;
}

bool imIsBattDischarging()
{
    return getBattCharging() == DEVCTRL_BATT_DISCHARGING;
}
