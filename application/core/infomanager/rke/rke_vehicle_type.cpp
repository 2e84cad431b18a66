/*
 * Holds one constant row per vehicle type and picks the row by the configuration code. The closure
 * decoders read the row's feature flags, and get_max_fule_level reads its tank size.
 */
#include "rke_vehicle_type.h"

// Features 0 and 1 enable bits 3 and 1 of closure byte 7 for the doors, 2 and 3 its bits 2 and 0
// for the windows.
const RkeVehicleType vtype_K71 = {55, {1, 1, 0, 0, 0, 0}, {0, 0}, 9, 9};
const RkeVehicleType vtype_K72 = {56, {0, 0, 1, 1, 0, 0}, {0, 0}, 30, 30};
const RkeVehicleType vtype_K81 = {75, {1, 1, 1, 1, 0, 0}, {0, 0}, 55, 55};
const RkeVehicleType vtype_K82 = {76, {1, 1, 1, 1, 0, 0}, {0, 0}, 55, 55};
const RkeVehicleType vtype_K91 = {45, {1, 1, 1, 1, 0, 1}, {0, 0}, 55, 55};
const RkeVehicleType vtype_K92 = {46, {1, 1, 1, 1, 0, 1}, {0, 0}, 55, 55};

namespace {

// Code 76 is not listed: it falls to the default row, which is its own.
constexpr const RkeVehicleType* kSelectable[] = {
    &vtype_K91, &vtype_K92, &vtype_K71, &vtype_K72, &vtype_K81,
};

constexpr uint32_t kSmallTankCode = 56;
constexpr uint8_t kSmallTankLimit = 35;
constexpr uint32_t kLargerTankLevel = 42;

}  // namespace

const RkeVehicleType* get_vehicle_type_record(const uint8_t* cfg)
{
    for (const RkeVehicleType* vt : kSelectable) {
        if (vt->code == cfg[3]) {
            return vt;
        }
    }
    return &vtype_K82;
}

uint32_t get_max_fule_level(const RkeVehicleType* vt, const uint8_t* range)
{
    // For code 56 a reading of 36 gives 42, while 35 gives the row's 30; the answer follows the
    // current reading.
    if (vt->code == kSmallTankCode && range[4] > kSmallTankLimit) {
        return kLargerTankLevel;
    }
    return vt->max_fuel_level;
}
