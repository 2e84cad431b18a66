// What the lifecycle's states ask of device control and of the MCU link,
// each hook its calls in a fixed order.
#pragma once

void devCtrlOnExitPowerOff();
void devCtrlOnExitStartUpMain();
void devCtrlOnEnterRunMain();
void devCtrlOnEnterRunCharging();
void devCtrlOnExitRunCharging();
void devCtrlOnEnterPrepareForSuspend();
void devCtrlOnEnterPowerOff();
void devCtrlOnEnterSuspendMain();
void devCtrlOnEnterSuspendCharging();

void spiOnExitPowerOff();
void spiOnEnterPowerOff();
void spiOnEnterRunMain();
void spiOnExitRunMain();
void spiOnEnterSuspendMain();

// sync(), then the reboot call with LINUX_REBOOT_CMD_POWER_OFF. Returns only
// when the call fails.
void lifecyclePowerOff();
