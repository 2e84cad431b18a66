// What the power lifecycle calls in the info manager, on its own thread.
#pragma once

void infoManagerOnExitPowerOff();
void infoManagerOnEnterPowerOff();
void infoManagerOnEnterRunMain();
void infoManagerOnExitRunMain();
void infoManagerOnExitSuspendMain();
void infoManagerOnExitSoftSuspendMain();

// Slot 366: the key must be powered off.
bool isKeyInCriticalState();
bool imIsSupportWirelessRealSuspend();
bool imIsWirelessCharging();
bool imIsUsbCharging();
bool imIsBattCharging();
bool imIsBattDischarging();
