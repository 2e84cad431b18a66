// The alarm system's last alarm as the security pages show it.
#pragma once

#include <stdint.h>

constexpr int DWA_SENSOR_NAME_SIZE = 251;
// The part of the name cleared before each fill.
constexpr int DWA_SENSOR_NAME_CLEARED = 50;
// Room get_last_alarm_time needs.
constexpr int ALARM_TIME_SIZE = 20;

typedef struct DwaInfo {
    // The triggering sensor is not the interior protection (8).
    uint8_t notInteriorSensor;
    // The triggering sensor is not the tilt sensor (9).
    uint8_t notTiltSensor;
    uint8_t alarmTriggered;
    // The language's name of the triggering sensor.
    char sensorName[DWA_SENSOR_NAME_SIZE];
    uint16_t alarmMinute;
    uint16_t alarmHour;
    uint16_t alarmValueA;
    uint16_t alarmValueB;
    int32_t alarmSecondOfDay;
} DwaInfo;

// The low 16 bits of id name a sensor 1 to 12.
bool is_alarm_sensor_name_valid(uint32_t id);
// The sensor's name (by the low 16 bits of id) into record's sensorName.
void _set_alarm_sensor_name(uint32_t id, DwaInfo* record);
// The one alarm record: while an alarm is flagged it is filled anew from the
// vehicle; otherwise only alarmTriggered changes.
DwaInfo* get_dwa_info(void);
// The alarm's time in the vehicle's clock format into buffer
// (ALARM_TIME_SIZE bytes); "-:-" for a time out of range.
void get_last_alarm_time(char* buffer);
