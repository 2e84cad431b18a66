// The vehicle-data update record: 400 bytes, one section per data message of
// the MCU, handed by value to every vehicle-data callback. The info manager
// keeps the same bytes in its image and in its persistence file, so the
// layout is fixed byte by byte: only byte arrays, no padding, the same on the
// key's 32-bit ARM as on a host. Multi-byte values inside a section are the
// MCU's and are read byte by byte by their users.
#pragma once

#include <stddef.h>
#include <stdint.h>

// A set of vehicle-data groups. A delivered update carries exactly one bit;
// request masks combine them.
typedef uint32_t update_request_action_t;

enum : update_request_action_t {
    UR_CL = 0x1,
    UR_CODING = 0x2,
    UR_RANGE = 0x4,
    UR_TIRE = 0x8,
    UR_CLIMA = 0x10,
    UR_CONFIG = 0x20,
    UR_CCM = 0x40,
    UR_CBS = 0x80,
    UR_COORD = 0x100,
    UR_VV = 0x200,
    UR_SWV = 0x400,
    UR_DWA = 0x800,
    // Request masks only.
    UR_CL_DWA = 0x1000,
    UR_RESUME = 0x2000,
    // Belongs to the remote-parking screens; never produced by the link.
    UR_RCP_FAIL = 0x4000,
    UR_ALL = 0xFFFFFF,
    UR_CONNECTION = 0x1000000,
    UR_HARD_KEY = 0x2000000,
    UR_DEBUG_INFO = 0x4000000,
    UR_TEST_RX_DATA = 0x8000000,
    UR_TEST_RESPONSE = 0x10000000,
    UR_RCP_STATUS = 0x20000000,
    // An acknowledgement from the MCU; no section is filled.
    UR_ACK = 0x40000000,
    UR_ID_CA = 0x80000000u,
};

// The hard-key section: the vehicle's answer to a key button.
typedef struct hard_key_t_tag {
    uint8_t reserved;  // not interpreted
    uint8_t mode;      // HK_RCP_M1 ... HK_ACKVEH
    uint8_t buttons;   // HK_BUTTON_1 ... HK_BUTTON_8
} hard_key_t;

enum : uint8_t {
    HK_RCP_M1 = 0x01,
    HK_SP_M1 = 0x02,
    HK_REPEAT = 0x04,
    HK_RCP_M = 0x10,
    HK_SP_M = 0x20,
    HK_ACKVEH = 0x80,
};

enum : uint8_t {
    HK_BUTTON_1 = 0x01,
    HK_BUTTON_2 = 0x02,
    HK_BUTTON_3 = 0x04,
    HK_BUTTON_4 = 0x08,
    HK_BUTTON_5 = 0x10,
    HK_BUTTON_6 = 0x20,
    HK_BUTTON_7 = 0x40,
    HK_BUTTON_8 = 0x80,
};

// The service-item section: a 10-byte head, then 14 entries of 10 bytes;
// entry byte 1 is the item's id.
enum {
    CBS_HEAD_SIZE = 10,
    CBS_ENTRY_SIZE = 10,
    CBS_ENTRY_COUNT = 14,
};

typedef struct up_all_t_tag {
    uint8_t cl[8];              // 0    UR_CL          message 0x06
    uint8_t coding[4];          // 8    UR_CODING      0x95
    uint8_t range[8];           // 12   UR_RANGE       0x11
    uint8_t tire[8];            // 20   UR_TIRE        0x15
    uint8_t clima[11];          // 28   UR_CLIMA       0x20
    uint8_t config[8];          // 39   UR_CONFIG      0x25
    uint8_t ccm[41];            // 47   UR_CCM         0x30
    uint8_t cbs[150];           // 88   UR_CBS         0x35
    uint8_t coord[12];          // 238  UR_COORD       0x40
    uint8_t vv[13];             // 250  UR_VV          0x45
    uint8_t swv[8];             // 263  UR_SWV         0x7A
    uint8_t reserved_271[5];    // 271  always 0
    uint8_t connection[2];      // 276  UR_CONNECTION  0x8A
    hard_key_t hard_key;        // 278  UR_HARD_KEY    0x65
    uint8_t debug_info[50];     // 281  UR_DEBUG_INFO  0xC5
    uint8_t test_rx_data[50];   // 331  UR_TEST_RX_DATA 0xDA
    uint8_t test_response[8];   // 381  UR_TEST_RESPONSE 0xE7
    uint8_t rcp_status[4];      // 389  UR_RCP_STATUS  0xFA
    uint8_t reserved_393[1];    // 393  always 0
    uint8_t dwa[5];             // 394  UR_DWA         0xBA
    uint8_t id_ca[1];           // 399  UR_ID_CA       0xCA
} up_all_t;

static_assert(sizeof(hard_key_t) == 3, "hard-key section is three bytes");
static_assert(alignof(up_all_t_tag) == 1, "the record is bytes only");
static_assert(sizeof(up_all_t_tag) == 400, "the update record is 400 bytes");
static_assert(offsetof(up_all_t_tag, cl) == 0, "layout");
static_assert(offsetof(up_all_t_tag, coding) == 8, "layout");
static_assert(offsetof(up_all_t_tag, range) == 12, "layout");
static_assert(offsetof(up_all_t_tag, tire) == 20, "layout");
static_assert(offsetof(up_all_t_tag, clima) == 28, "layout");
static_assert(offsetof(up_all_t_tag, config) == 39, "layout");
static_assert(offsetof(up_all_t_tag, ccm) == 47, "layout");
static_assert(offsetof(up_all_t_tag, cbs) == 88, "layout");
static_assert(offsetof(up_all_t_tag, coord) == 238, "layout");
static_assert(offsetof(up_all_t_tag, vv) == 250, "layout");
static_assert(offsetof(up_all_t_tag, swv) == 263, "layout");
static_assert(offsetof(up_all_t_tag, reserved_271) == 271, "layout");
static_assert(offsetof(up_all_t_tag, connection) == 276, "layout");
static_assert(offsetof(up_all_t_tag, hard_key) == 278, "layout");
static_assert(offsetof(up_all_t_tag, debug_info) == 281, "layout");
static_assert(offsetof(up_all_t_tag, test_rx_data) == 331, "layout");
static_assert(offsetof(up_all_t_tag, test_response) == 381, "layout");
static_assert(offsetof(up_all_t_tag, rcp_status) == 389, "layout");
static_assert(offsetof(up_all_t_tag, reserved_393) == 393, "layout");
static_assert(offsetof(up_all_t_tag, dwa) == 394, "layout");
static_assert(offsetof(up_all_t_tag, id_ca) == 399, "layout");
static_assert(CBS_HEAD_SIZE + CBS_ENTRY_COUNT * CBS_ENTRY_SIZE == sizeof(up_all_t_tag::cbs),
              "service-item section");

// Called on the link's decode thread with the update's one bit and its own
// copy of the record; the result is ignored.
typedef int (*rke_callback_t)(update_request_action_t action, up_all_t_tag record);
