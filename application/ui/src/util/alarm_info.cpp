/*
 * Turns the alarm values of the info manager into a record and into display text. Each value is
 * fetched through a numbered slot at the moment of the call. Sensor numbers are mapped to language
 * tags, which are then looked up in the current language. One static record is shared by all
 * callers of get_dwa_info and refilled under a mutex while an alarm is triggered.
 */
#include "alarm_info.h"

#include "bounded_copy.h"
#include "info_manager_slots.h"
#include "lang_lookup.h"
#include "vehicle_predicates.h"

#include <stdio.h>
#include <string.h>

#include <mutex>

namespace {

constexpr uint32_t kInteriorSensor = 8;
constexpr uint32_t kTiltSensor = 9;
constexpr uint32_t k12HourClock = 1;
constexpr uint32_t k24HourClock = 2;

struct SensorName {
    uint32_t id;
    const char* tag;
};

constexpr const char* kUnknownSensor = "LS_DWA_SENSOR_NAME_ERROR";

constexpr SensorName kSensorNames[] = {
    {1, "LS_DWA_SENSOR_NAME_ENGINEHOOD_OR_FRONTLID"},
    {2, "LS_DWA_SENSOR_NAME_DRIVER_DOOR"},
    {3, "LS_DWA_SENSOR_NAME_REAR_DRIVER_DOOR"},
    {4, "LS_DWA_SENSOR_NAME_PASSENGER_DOOR"},
    {5, "LS_DWA_SENSOR_NAME_REAR_PASSENGER_DOOR"},
    {6, "LS_DWA_SENSOR_NAME_TRUNKLID"},
    {7, "LS_DWA_SENSOR_NAME_REAR_WINDOW"},
    {8, "LS_DWA_SENSOR_NAME_INTERIOR_PRETECTION"},
    {9, "LS_DWA_SENSOR_NAME_TILT_SENSOR"},
    {10, "LS_DWA_SENSOR_NAME_LINE_MONITORING"},
    {11, "LS_DWA_SENSOR_NAME_POWER_SUPPLY"},
    {12, "LS_DWA_SENSOR_NAME_PANIC_ALARM"},
    {13, "LS_DWA_SENSOR_NAME_AUTHENTICATION"},
    {61, "LS_DWA_SENSOR_NAME_FUNCTION_ACTV_NO_VALUE"},
    {62, "LS_DWA_SENSOR_NAME_ERROR"},
    {63, "LS_DWA_SENSOR_NAME_SIGNAL_UNFILLED"},
};

// Numbers missing from the table, such as 14, get the same error tag as 62.
const char* sensorTag(uint32_t id)
{
    for (const SensorName& s : kSensorNames) {
        if (s.id == id) {
            return s.tag;
        }
    }
    return kUnknownSensor;
}

std::mutex gAlarmMutex;
DwaInfo gDwaInfo;

template <int N>
uint32_t slot()
{
    return im_slot<N>(getInfoManager())();
}

}  // namespace

// Only the low 16 bits count, so 0x10003 is checked as 3. Numbers 13 and 61 to 63 have a name in
// the table but are not valid here.
bool is_alarm_sensor_name_valid(uint32_t id)
{
    const uint32_t sensor = id & 0xFFFF;
    return sensor >= 1 && sensor <= 12;
}

void _set_alarm_sensor_name(uint32_t id, DwaInfo* record)
{
    if (record == nullptr) {
        return;
    }
    memset(record->sensorName, 0, DWA_SENSOR_NAME_CLEARED);
    copyText(record->sensorName, sizeof record->sensorName, get_lang_str_by_tag(sensorTag(id & 0xFFFF)));
}

// Returns the shared record, which the caller must not free. With no alarm triggered only the flag
// changes, and the other fields keep the values of the last alarm.
DwaInfo* get_dwa_info(void)
{
    gDwaInfo.alarmTriggered = is_alarm_triggered() ? 1 : 0;
    if (gDwaInfo.alarmTriggered) {
        std::lock_guard<std::mutex> lock(gAlarmMutex);
        gDwaInfo.alarmValueA = static_cast<uint16_t>(slot<340>());
        gDwaInfo.alarmValueB = static_cast<uint16_t>(slot<341>());
        gDwaInfo.alarmMinute = static_cast<uint16_t>(slot<342>());
        gDwaInfo.alarmHour = static_cast<uint16_t>(slot<343>());
        // Computed as int, so the 16-bit fields cannot overflow it: 06:30 gives 1800 + 21600 =
        // 23400.
        gDwaInfo.alarmSecondOfDay = gDwaInfo.alarmMinute * 60 + gDwaInfo.alarmHour * 3600;
        const uint32_t sensor = slot<339>();
        _set_alarm_sensor_name(sensor, &gDwaInfo);
        gDwaInfo.notInteriorSensor = sensor != kInteriorSensor ? 1 : 0;
        gDwaInfo.notTiltSensor = sensor != kTiltSensor ? 1 : 0;
    }
    return &gDwaInfo;
}

// The buffer must hold ALARM_TIME_SIZE bytes.
void get_last_alarm_time(char* buffer)
{
    if (buffer == nullptr) {
        return;
    }
    const uint32_t hour = slot<343>();
    const uint32_t minute = slot<342>();
    const uint32_t clock = slot<326>();
    if (clock == k12HourClock) {
        const bool pm = hour >= 12;
        // Hour 15 shows as 03 with the PM text, while 12 stays 12.
        const uint32_t shown = hour > 12 ? hour - 12 : hour;
        snprintf(buffer, ALARM_TIME_SIZE, "%02u:%02u %s", shown, minute,
                 get_lang_str_by_tag(pm ? "LS_AC_LABEL_PM" : "LS_AC_LABEL_AM"));
    } else if (clock == k24HourClock) {
        snprintf(buffer, ALARM_TIME_SIZE, "%02u:%02u", hour, minute);
    }
    // Checked last so that it replaces whatever was written above: hour 24 or minute 60 ends up as
    // dashes.
    if (hour > 23 || minute > 59) {
        snprintf(buffer, ALARM_TIME_SIZE, "-:-");
    }
}
