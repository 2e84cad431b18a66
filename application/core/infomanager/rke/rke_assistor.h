// The RKE assistor: the constant table of the decoders that interpret raw
// sections of the vehicle data, in slot order. The info manager's queries
// and its update callback reach the decoders through it.
#pragma once

#include "rke_decoders.h"
#include "rke_log_hook.h"

#include <stdint.h>

// Callers pass pointers to the start of a section, not of the whole image, and the decoders count
// their bytes from there. Since the members are function pointers, a positional initializer must
// follow this exact order; several neighbours share a signature, so swapping them would still
// compile.
struct RkeAssistor {
    uint32_t (*rke_decode_lock_status)(const RkeVehicleType*, const uint8_t* cl, const uint8_t* cfg);
    bool (*rke_decode_door_flaps_locked)(const RkeVehicleType*, const uint8_t* cl, const uint8_t* cfg);
    bool (*rke_decode_door_locked)(const RkeVehicleType*, const uint8_t* cl);
    bool (*rke_decode_left_window_closed)(const RkeVehicleType*, const uint8_t* cl, const uint8_t* cfg);
    bool (*rke_decode_right_window_closed)(const RkeVehicleType*, const uint8_t* cl, const uint8_t* cfg);
    uint32_t (*rke_decode_sunroof_state)(const uint8_t* cl, const uint8_t* cfg);
    bool (*rke_decode_windows_closed)(const RkeVehicleType*, const uint8_t* cl, const uint8_t* cfg);
    bool (*rke_decode_center_locked)(const uint8_t* cl);
    bool (*rke_decode_trunk_closed)(const uint8_t* cl);
    bool (*rke_decode_hood_closed)(const uint8_t* cl);
    // Depends on the configuration alone, unlike the window decoders, which also take the vehicle
    // type and the locking section.
    bool (*rke_decode_sides_swapped)(const uint8_t* cfg);
    // Supplies the record that other decoders take as their first argument, so it has to be called
    // before them.
    const RkeVehicleType* (*get_vehicle_type_record)(const uint8_t* cfg);
    uint32_t (*get_max_fule_level)(const RkeVehicleType*, const uint8_t* range);
    uint32_t (*rke_decode_range)(const uint8_t* range);
    uint32_t (*rke_decode_range_electric)(const uint8_t* range);
    uint32_t (*rke_decode_fuel_level)(const uint8_t* range);
    uint32_t (*rke_decode_range_word)(const uint8_t* range);
    double (*rke_decode_soc_hvs)(const uint8_t* range);
    // Takes the complete update record and an action, and returns nothing; the other entries each
    // give back a value.
    void (*rke_log_hook)(update_request_action_t, const up_all_t_tag*);
    uint32_t (*rke_decode_clima_status)(const uint8_t* clima);
    bool (*rke_decode_clima_status_flag)(const uint8_t* clima);
    // From here on, id is the service item's own number, matched against the entries, and not a
    // position in the list.
    uint32_t (*rke_decode_cbs_flag_bit7)(const uint8_t* cbs, int id);
    uint32_t (*rke_decode_cbs_flag_bit6)(const uint8_t* cbs, int id);
    uint32_t (*rke_decode_cbs_kind)(const uint8_t* cbs, int id);
    uint32_t (*rke_decode_cbs_unit_scale)(const uint8_t* cbs, int id);
    uint32_t (*rke_decode_cbs_distance)(const uint8_t* cbs, int id);
    // Nonzero means negative, but the value is the raw bit 0x80 and not 1; RKE_NONE, also nonzero,
    // means the item is absent.
    uint32_t (*rke_decode_cbs_distance_sign)(const uint8_t* cbs, int id);
    uint32_t (*rke_decode_cbs_value)(const uint8_t* cbs, int id);
    uint32_t (*rke_decode_cbs_due_year)(const uint8_t* cbs, int id);
    uint32_t (*rke_decode_cbs_due_month)(const uint8_t* cbs, int id);
    uint32_t (*rke_decode_cbs_status)(const uint8_t* cbs, int id);
    uint32_t (*rke_decode_cbs_total_status)(const uint8_t* cbs);
};

// Equals the number of pointers in the struct, so adding or removing a decoder means changing it
// as well.
constexpr int RKE_ASSISTOR_SLOTS = 32;

extern const RkeAssistor g_rke_assistor;
