// The device nodes and sysfs attributes of device control.
#pragma once

namespace devctrl {

constexpr const char* kBattVoltage = "/sys/class/power_supply/bq27500-0/voltage_now";
constexpr const char* kBattCapacity = "/sys/class/power_supply/bq27500-0/capacity";
constexpr const char* kBattSoh = "/sys/class/power_supply/bq27500-0/soh";
// Tenths of a degree, signed: 253 is 25.3 °C.
constexpr const char* kBattTemp = "/sys/class/power_supply/bq27500-0/temp";
constexpr const char* kBattCurrent = "/sys/class/power_supply/bq27500-0/current_now";
constexpr const char* kBattStatus = "/sys/class/power_supply/bq27500-0/status";
constexpr const char* kBatteryLow = "/sys/class/LCM/OT022/batterylow";
constexpr const char* kBacklight = "/sys/class/backlight/mxs-bl/brightness";
constexpr const char* kChargeEnabled = "/sys/class/power_supply/Charger/charge_enabled";
// Reversed sense: "0" shows the picture, "1" blanks it.
constexpr const char* kFbBlank = "/sys/class/graphics/fb0/blank";
// Reversed as well: "1" forces the panel off; reading back anything but '0' counts as off.
constexpr const char* kTpForcePowerOff = "/sys/class/input/input1/tsForcePowerOff";
constexpr const char* kTpReportFlag = "/sys/class/input/input1/tsReportFlag";
constexpr const char* kTpWirelessFlag = "/sys/class/input/input1/tswirelessflag";
constexpr const char* kWirelessOnline = "/sys/class/power_supply/wireless/online";
constexpr const char* kAcOnline = "/sys/class/power_supply/ac/online";
constexpr const char* kUsbOnline = "/sys/class/power_supply/usb/online";
// The text ends in a line feed, which the variant comparison needs to tell "w618" from "w618-2".
constexpr const char* kHwid = "/sys/zol/hwid";
constexpr const char* kPowerState = "/sys/power/state";
// devctrl_set_display_default(true) writes "0" here, while devctrl_set_tp_default(true) writes "1"
// to kTpWirelessFlag.
constexpr const char* kDisplayWirelessFlag = "/sys/class/LCM/OT022/wirelessflag";
constexpr const char* kLcmStopRefresh = "/sys/class/LCM/OT022/stoprefresh";
constexpr const char* kTouchEvents = "/dev/input/event1";
constexpr const char* kPswitchLock = "/sys/zol/pswitch_lock";
// Set back to "0" both when the power-management screen starts and when it ends.
constexpr const char* kPswitchCount = "/sys/zol/pswitch_count";
constexpr const char* kPmguiState = "/sys/zol/pmgui_state";
constexpr const char* kMcuControlWlc = "/sys/zol/mcu_control_wlc";

// The wireless charger's control lines (active low).
constexpr unsigned kWlcGpioA = 27;
constexpr unsigned kWlcGpioB = 26;

}  // namespace devctrl
