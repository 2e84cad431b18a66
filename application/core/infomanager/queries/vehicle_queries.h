// The info manager's vehicle-data queries: what the pages ask about locks,
// windows, range, fuel, charge, climate and service items. Each reads the
// bound vehicle-data image anew at every call (see vehicle_query_source.h)
// and interprets it through the RKE decoders with the current vehicle type.
// The number beside each query is the info-manager method slot it fills.
#pragma once

#include "rke_vehicle_type.h"

#include <stdint.h>

enum VehicleQuerySlot {
    SLOT_CANCEL_SETTIME = 137,
    SLOT_GET_CURRENT_VEHICLE_TYPE = 165,
    SLOT_GET_CONNECTION_STATUS = 170,
    SLOT_IS_ELECTRIC_ONLY = 172,
    SLOT_RKE_GET_LOCK_STATUS = 195,
    SLOT_RKE_IS_DOOR_FLAPS_LOCKED = 196,
    SLOT_RKE_IS_DOOR_LOCKED = 197,
    SLOT_RKE_IS_WINDOW_LOCKED = 198,
    SLOT_RKE_IS_LEFT_WINDOW_LOCKED = 199,
    SLOT_RKE_IS_RIGHT_WINDOW_LOCKED = 200,
    SLOT_RKE_IS_SUNROOF_LOCKED = 201,
    SLOT_RKE_IS_VEHICLE_LOCKED = 202,
    SLOT_RKE_IS_CENTER_LOCKED = 203,
    SLOT_RKE_IS_TRUNK_LOCKED = 204,
    SLOT_RKE_IS_HOOD_LOCKED = 205,
    SLOT_RKE_GET_MAX_FUEL_LEVEL = 206,
    SLOT_RKE_GET_RANGE = 207,
    SLOT_RKE_GET_RANGE_ELECTRIC = 208,
    SLOT_RKE_GET_FUEL_LEVEL = 209,
    SLOT_RKE_GET_RANGE_WORD = 210,
    SLOT_RKE_GET_SOC_HVS = 211,
    SLOT_RKE_GET_CLIMA_STATUS = 212,
    SLOT_RKE_GET_CLIMA_STATUS_FLAG = 213,
    SLOT_RKE_GET_CBS_DISTANCE = 214,
    SLOT_RKE_IS_CBS_DISTANCE_NEGATIVE = 215,
    SLOT_RKE_IS_CBS_VALUE_192 = 216,
    SLOT_RKE_GET_CBS_UNIT_SCALE = 217,
    SLOT_RKE_GET_CBS_DUE_YEAR = 218,
    SLOT_RKE_GET_CBS_DUE_MONTH = 219,
    SLOT_RKE_GET_CBS_FLAG_BIT7 = 220,
    SLOT_RKE_GET_CBS_FLAG_BIT6 = 221,
    SLOT_RKE_GET_CBS_KIND = 222,
    SLOT_RKE_GET_CBS_STATUS = 223,
    SLOT_RKE_GET_CBS_TOTAL_STATUS = 224,
    SLOT_GET_MSG30_PAIR_FIRST = 360,
    SLOT_GET_MSG30_PAIR_SECOND = 361,
    SLOT_GET_CBS_CBS_HEADER_XX = 362,
    SLOT_GET_CBS_CBS_DETAIL_XX_BYTE_YY = 363,
};

// Local state and vehicle type.
void cancel_settime();                              // 137
const RkeVehicleType* get_current_vehicle_type();   // 165, never null
int get_connection_status();                        // 170
bool is_electric_only();                            // 172
// Motor type of the configuration: 0 and 4 to 9 as sent, anything else 15.
uint32_t get_motor_type();
// km in the vehicle's display unit (miles when the coding says so); -1 stays -1.
float convert_mileage(int km);

// Closures and locks.
uint32_t rke_get_lock_status();          // 195: 0..3
uint32_t rke_is_door_flaps_locked();     // 196
uint32_t rke_is_door_locked();           // 197
uint32_t rke_is_window_locked();         // 198: windows and sunroof closed
uint32_t rke_is_left_window_locked();    // 199
uint32_t rke_is_right_window_locked();   // 200
uint32_t rke_is_sunroof_locked();        // 201: 1 closed, 0, 2, RKE_NONE
uint32_t rke_is_vehicle_locked();        // 202
uint32_t rke_is_center_locked();         // 203
uint32_t rke_is_trunk_locked();          // 204
uint32_t rke_is_hood_locked();           // 205

// Range, fuel and charge.
uint32_t rke_get_max_fuel_level();       // 206
float rke_get_range();                   // 207
float rke_get_range_electric();          // 208
uint32_t rke_get_fuel_level();           // 209
uint32_t rke_get_range_word();           // 210
double rke_get_soc_hvs();                // 211
uint32_t rke_get_clima_status();         // 212
uint32_t rke_get_clima_status_flag();    // 213

// Service items by CBS id; an id without an entry reads RKE_NONE unless said.
float rke_get_cbs_distance(int id);            // 214: -1.0 when absent
uint32_t rke_is_cbs_distance_negative(int id); // 215
uint32_t rke_is_cbs_value_192(int id);         // 216
uint32_t rke_get_cbs_unit_scale(int id);       // 217
uint32_t rke_get_cbs_due_year(int id);         // 218: 0 when absent
uint32_t rke_get_cbs_due_month(int id);        // 219: 0 when absent
uint32_t rke_get_cbs_flag_bit7(int id);        // 220
uint32_t rke_get_cbs_flag_bit6(int id);        // 221
uint32_t rke_get_cbs_kind(int id);             // 222
uint32_t rke_get_cbs_status(int id);           // 223: 0..3
uint32_t rke_get_cbs_total_status();           // 224

// Raw getters that take an index; RKE_NONE outside the range.
uint32_t get_msg30_pair_first(int i);                    // 360: i 1..10
uint32_t get_msg30_pair_second(int i);                   // 361: i 1..10
uint32_t get_cbs_cbs_header_xx(int xx);                  // 362: xx 0..9
uint32_t get_cbs_cbs_detail_xx_byte_yy(int xx, int yy);  // 363: entry 1..13, byte 0..8
