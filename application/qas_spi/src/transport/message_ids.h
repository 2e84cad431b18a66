// Message ids on the MCU link.
#pragma once

#include <stdint.h>

namespace spi {

// From the MCU: its poll for the frame the key has waiting.
constexpr uint16_t MSG_ID_MESSAGE_REQUEST = 0x6F;
// Both ways: one payload byte acknowledges a frame.
constexpr uint16_t MSG_ID_ACK = 0x9A;

// Vehicle data from the MCU.
constexpr uint16_t MSG_ID_CL = 0x06;
constexpr uint16_t MSG_ID_CODING = 0x95;
constexpr uint16_t MSG_ID_RANGE = 0x11;
constexpr uint16_t MSG_ID_TIRE = 0x15;
constexpr uint16_t MSG_ID_CLIMA = 0x20;
constexpr uint16_t MSG_ID_CONFIG = 0x25;
constexpr uint16_t MSG_ID_CCM = 0x30;
constexpr uint16_t MSG_ID_CBS = 0x35;
constexpr uint16_t MSG_ID_COORD = 0x40;
constexpr uint16_t MSG_ID_VV = 0x45;
constexpr uint16_t MSG_ID_SWV = 0x7A;
constexpr uint16_t MSG_ID_CONNECTION = 0x8A;
constexpr uint16_t MSG_ID_HARD_KEY = 0x65;
constexpr uint16_t MSG_ID_DEBUG_INFO = 0xC5;
constexpr uint16_t MSG_ID_TEST_RX_DATA = 0xDA;
constexpr uint16_t MSG_ID_TEST_RESPONSE = 0xE7;
constexpr uint16_t MSG_ID_RCP_STATUS = 0xFA;
constexpr uint16_t MSG_ID_DWA = 0xBA;
constexpr uint16_t MSG_ID_CA = 0xCA;

// Requests from the key.
constexpr uint16_t MSG_ID_CLIMA_REQUEST = 0x50;
constexpr uint16_t MSG_ID_INFO_REQUEST = 0x55;
constexpr uint16_t MSG_ID_CONNECTION_CHECK = 0x85;
constexpr uint16_t MSG_ID_STATE_NOTIFICATION = 0xA5;
constexpr uint16_t MSG_ID_KEY_BATTERY = 0xAA;
constexpr uint16_t MSG_ID_TEST_RX = 0xD5;
constexpr uint16_t MSG_ID_TEST_TX = 0xE5;
constexpr uint16_t MSG_ID_TEST_DATA_REQUEST = 0xE6;
constexpr uint16_t MSG_ID_TEST_HARD_KEYS = 0xEA;
constexpr uint16_t MSG_ID_RCP_BUTTON = 0xF5;
constexpr uint16_t MSG_ID_RCP_ATI = 0xF6;

}  // namespace spi
