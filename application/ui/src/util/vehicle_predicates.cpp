/*
 * Answers yes-or-no and value questions about the vehicle from the info manager's present data,
 * keeping nothing between calls. Some answers call the getter in a numbered slot, others pick bits
 * out of the vehicle-data image, and combined ones such as util_is_ac_on build on the smaller
 * predicates.
 */
#include "vehicle_predicates.h"

#include "bounded_copy.h"
#include "info_manager_slots.h"
#include "lang_lookup.h"
#include "vehicle_image.h"

#include <stdio.h>

namespace {

constexpr int kRcpByte = 11;
constexpr uint8_t kRcpFitted = 0x04;
constexpr int kCoolingByte = 29;
constexpr int kHeatingVentilationByte = 35;
constexpr int kHardKeyByte = 279;
constexpr uint32_t kSocRawMax = 200;
// What callers of the text predicates pass at least.
constexpr size_t kCallerTextSize = 50;

template <int N>
uint32_t slot()
{
    return im_slot<N>(getInfoManager())();
}

}  // namespace

bool is_car_secure(void)
{
    const uint32_t lock = slot<245>();
    // The same slot feeds is_alarm_system_on, which accepts 4 to 7: 2 is secure without the alarm,
    // 4 and 6 are both, 5 and 7 are alarm only.
    return lock == 2 || lock == 4 || lock == 6;
}

bool is_vehicle_complete_secure(void)
{
    return is_car_secure() && im_slot<197>(getInfoManager())() != 0 && im_slot<204>(getInfoManager())() != 0 &&
           slot<247>() == 0;
}

bool is_car_window_open(void)
{
    // The sense is inverted: 0 means open, as for the sunroof.
    return im_slot<198>(getInfoManager())() == 0;
}

bool is_sunroof_open(void)
{
    return im_slot<201>(getInfoManager())() == 0;
}

bool is_alarm_system_on(void)
{
    const uint32_t lock = slot<245>();
    return lock >= 4 && lock <= 7;
}

bool is_alarm_triggered(void)
{
    return slot<338>() == 0;
}

bool is_interior_tilt_sensor_on(void)
{
    const uint32_t state = slot<337>();
    return state == 1 || state == 2;
}

bool is_rcp_assembled(void)
{
    return (vehicleImageByte(kRcpByte) & kRcpFitted) != 0;
}

bool is_cooling_on(void)
{
    // A two-bit field in bits 6 and 7 where just the value 2 counts as on: 0x80 gives true, 0xC0
    // gives 3 and so false.
    return ((vehicleImageByte(kCoolingByte) >> 6) & 3) == 2;
}

bool is_heating_on(void)
{
    return (vehicleImageByte(kHeatingVentilationByte) & 3) == 2;
}

bool is_ventilation_on(void)
{
    // Shares its byte with heating, which uses bits 0 and 1; 0x0A means both are on.
    return ((vehicleImageByte(kHeatingVentilationByte) >> 2) & 3) == 2;
}

bool util_is_ac_on(void)
{
    return is_ventilation_on() || is_heating_on() || is_cooling_on();
}

bool isAcknowledgeOfHardkey(void)
{
    return (vehicleImageByte(kHardKeyByte) & 0x80) != 0;
}

bool isKeyConnected(void)
{
    // The cast turns a negative status into a huge number, so one comparison rejects it too.
    return static_cast<unsigned int>(im_slot<170>(getInfoManager())()) < 2;
}

int getVehicleChargingMode(void)
{
    switch (slot<264>()) {
    case 1:
        return 1;
    case 0:
        return 2;
    default:
        return 0;
    }
}

int getSocHvsStr(char* buffer, size_t size)
{
    if (buffer == nullptr) {
        return -1;
    }
    // The low 16 bits count half percents: 155 becomes 77 because the cast drops the fraction, and
    // anything above 200 is held at 100 percent.
    uint32_t raw = slot<270>() & 0xFFFF;
    if (raw > kSocRawMax) {
        raw = kSocRawMax;
    }
    snprintf(buffer, size, "%d", static_cast<int>(raw * 0.5));
    return 0;
}

bool is_lighting_on(char* text)
{
    struct Light {
        uint32_t (*on)();
        const char* tag;
    };
    InfoManager* im = getInfoManager();
    // The order here is the priority, since the loop returns at the first light that reports 1;
    // with none on, text is left untouched.
    const Light lights[] = {
        {im_slot<240>(im), "LS_LIGHTHERO_RIGHT_PARKING"},
        {im_slot<241>(im), "LS_LIGHTHERO_LEFT_PARKING"},
        {im_slot<239>(im), "LS_LIGHTHERO_SIDE"},
    };
    for (const Light& light : lights) {
        if (light.on() == 1) {
            copyText(text, kCallerTextSize, get_lang_str_by_tag(light.tag));
            return true;
        }
    }
    return false;
}
