// The power-supply attributes of the battery and charging commands, and the
// ones that differ between the two hardware variants.
#pragma once

#define PMQ_POWER_SUPPLY "/sys/class/power_supply/"
#define PMQ_GAUGE PMQ_POWER_SUPPLY "bq27500-0/"

constexpr const char PMQ_GAUGE_CAPACITY[] = PMQ_GAUGE "capacity";
constexpr const char PMQ_GAUGE_SOH[] = PMQ_GAUGE "soh";
constexpr const char PMQ_GAUGE_TEMP[] = PMQ_GAUGE "temp";
constexpr const char PMQ_GAUGE_VOLTAGE[] = PMQ_GAUGE "voltage_now";
constexpr const char PMQ_GAUGE_CURRENT[] = PMQ_GAUGE "current_now";
constexpr const char PMQ_GAUGE_BAT_ID[] = PMQ_GAUGE "bat_id";
constexpr const char PMQ_GAUGE_DFI[] = PMQ_GAUGE "dfi";
constexpr const char PMQ_GAUGE_STATUS[] = PMQ_GAUGE "status";
constexpr const char PMQ_GAUGE_CHARGE_ENABLED[] = PMQ_GAUGE "charge_enabled";
constexpr const char PMQ_CHARGER_CHARGE_ENABLED[] = PMQ_POWER_SUPPLY "Charger/charge_enabled";
constexpr const char PMQ_CHARGER_VDD5V_PLUG[] = PMQ_POWER_SUPPLY "Charger/vdd5v_plug";
constexpr const char PMQ_CHARGER_CURRENT[] = PMQ_POWER_SUPPLY "Charger/current_now";
constexpr const char PMQ_BATTERY_CURRENT[] = PMQ_POWER_SUPPLY "battery/current_now";
constexpr const char PMQ_WIRELESS_ONLINE[] = PMQ_POWER_SUPPLY "wireless/online";
constexpr const char PMQ_USB_ONLINE[] = PMQ_POWER_SUPPLY "usb/online";

// True on the first hardware variant (614).
bool pmq_first_variant(void);
