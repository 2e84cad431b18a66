// The vehicle types the key knows: which optional closures a model has and
// how large its tank is, selected by the code of the configuration message.
#pragma once

#include <stdint.h>

struct RkeVehicleType {
    uint32_t code;         // as sent in byte 3 of the configuration section
    uint8_t feature[6];    // which optional closure bits count for this model
    uint8_t spare[2];
    uint32_t fuel_value;   // kept equal to max_fuel_level; read by nothing
    uint32_t max_fuel_level;
};

extern const RkeVehicleType vtype_K71;
extern const RkeVehicleType vtype_K72;
extern const RkeVehicleType vtype_K81;
extern const RkeVehicleType vtype_K82;
extern const RkeVehicleType vtype_K91;
extern const RkeVehicleType vtype_K92;

// The row whose code is CFG[3]; an unknown code gives vtype_K82. Never null.
const RkeVehicleType* get_vehicle_type_record(const uint8_t* cfg);

// 42 for the small-tank model when the fuel reading says the larger tank is
// fitted, else the model's maximum fuel level.
uint32_t get_max_fule_level(const RkeVehicleType* vt, const uint8_t* range);
