// One raw getter per field of each vehicle-data section: the field as an
// unsigned value, read anew from the bound image at every call, with no
// check of the section's validity. Each getter carries the info-manager
// method slot it fills (238 to 359 and 364; the indexed getters 360 to 363
// are in vehicle_queries.h).
#pragma once

#include <stddef.h>
#include <stdint.h>

using VehicleRawGetterFn = uint32_t (*)();

struct VehicleRawGetter {
    int slot;
    const char* name;
    VehicleRawGetterFn fn;
};

// All raw getters in slot order.
const VehicleRawGetter* vehicle_raw_getters(size_t* count);

// The getter of a slot, or nullptr when the slot holds no raw getter.
VehicleRawGetterFn vehicle_raw_getter(int slot);
