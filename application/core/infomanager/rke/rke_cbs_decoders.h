// Service items (CBS) from the service section: a 10-byte header, then 14
// entries of 10 bytes, each naming its item by the CBS id in entry byte 1.
// A decoder given an id with no entry answers RKE_NONE.
#pragma once

#include "vehicle_update_record.h"

#include <stdint.h>

// Fields of an entry as get_cbs_entry_field reads them.
enum RkeCbsField {
    CBS_FIELD_DUE_YEAR = 0,        // byte 5 bits 0-5, years after 2000
    CBS_FIELD_DUE_MONTH = 1,       // byte 6 bits 4-7
    CBS_FIELD_DISTANCE = 2,        // magnitude of the signed byte 2
    CBS_FIELD_UNIT_SCALE = 3,      // byte 0 bits 4-5
    CBS_FIELD_DISTANCE_SIGN = 4,   // byte 2 bit 7, as 0 or 128
    CBS_FIELD_VALUE = 5,           // byte 2 as it is, only for the ids 1, 2, 6 and 35
    CBS_FIELD_FLAG_BIT7 = 6,       // byte 0 bit 7
    CBS_FIELD_FLAG_BIT6 = 7,       // byte 0 bit 6
    CBS_FIELD_KIND = 8,            // byte 0 bits 0-1
};

// The field of the first entry carrying id; RKE_NONE when no entry does (and
// for CBS_FIELD_VALUE of an id outside 1, 2, 6, 35).
uint32_t get_cbs_entry_field(const uint8_t* cbs, int id, int field);

uint32_t rke_decode_cbs_flag_bit7(const uint8_t* cbs, int id);
uint32_t rke_decode_cbs_flag_bit6(const uint8_t* cbs, int id);
uint32_t rke_decode_cbs_kind(const uint8_t* cbs, int id);
// 10, 100, 1000 or 10000.
uint32_t rke_decode_cbs_unit_scale(const uint8_t* cbs, int id);
uint32_t rke_decode_cbs_distance(const uint8_t* cbs, int id);
uint32_t rke_decode_cbs_distance_sign(const uint8_t* cbs, int id);
uint32_t rke_decode_cbs_value(const uint8_t* cbs, int id);
uint32_t rke_decode_cbs_due_year(const uint8_t* cbs, int id);
uint32_t rke_decode_cbs_due_month(const uint8_t* cbs, int id);
// 3 overdue (value 192); else 2 or 1 from the first entry of the id with such
// a status; 0 when none has.
uint32_t rke_decode_cbs_status(const uint8_t* cbs, int id);
// Combined status of the two general service items (ids 17 and 100).
uint32_t rke_decode_cbs_total_status(const uint8_t* cbs);
