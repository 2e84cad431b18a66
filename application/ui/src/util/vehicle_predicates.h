// Questions about the vehicle that several pages ask, answered from the
// info manager's slots and its vehicle-data image.
#pragma once

#include <stddef.h>

bool is_car_secure(void);
bool is_vehicle_complete_secure(void);
bool is_car_window_open(void);
bool is_sunroof_open(void);
bool is_alarm_system_on(void);
bool is_alarm_triggered(void);
bool is_interior_tilt_sensor_on(void);
// Which light is on: right parking, left parking, side lights, in that
// order. The first one's text goes into text (at most 49 characters and the
// terminator; callers pass 50 bytes or more) when text is not null.
bool is_lighting_on(char* text);
// Remote control parking is fitted.
bool is_rcp_assembled(void);
bool is_cooling_on(void);
bool is_heating_on(void);
bool is_ventilation_on(void);
bool util_is_ac_on(void);
bool isAcknowledgeOfHardkey(void);
// The key is in range (connection status 0 or 1).
bool isKeyConnected(void);
// 1 when charging is on, 2 when it is off, 0 when unknown.
int getVehicleChargingMode(void);
// The high-voltage battery's state of charge in percent, as text; -1 for a
// null buffer, else 0.
int getSocHvsStr(char* buffer, size_t size);
