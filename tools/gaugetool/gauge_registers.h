// The gauge's addresses, commands, control subcommands and status bits.
#pragma once

#include <stdint.h>

// I2cBus::open resolves this path first; a socket found there selects the simulated bus.
constexpr const char* kGaugeBus = "/dev/i2c-1";

constexpr uint8_t kGaugeAddress = 0x55;   // normal mode
constexpr uint8_t kUpdateAddress = 0x0B;  // firmware-update mode

// A byte read here gives the low half of an answer, one at kCmdControlHigh the high half, and a
// word read here both.
constexpr uint8_t kCmdControl = 0x00;
constexpr uint8_t kCmdControlHigh = 0x01;
constexpr uint8_t kCmdUpdateExit1 = 0x64;
constexpr uint8_t kCmdUpdateExit2 = 0x65;

// Subcommands are data words written to kCmdControl, not commands themselves.
constexpr uint16_t CTRL_CONTROL_STATUS = 0x0000;
constexpr uint16_t CTRL_DEVICE_TYPE = 0x0001;
constexpr uint16_t CTRL_FW_VERSION = 0x0002;
constexpr uint16_t CTRL_HW_VERSION = 0x0003;
constexpr uint16_t CTRL_DF_VERSION = 0x001F;
constexpr uint16_t CTRL_SEAL = 0x0020;
constexpr uint16_t CTRL_IT_ENABLE = 0x0021;
constexpr uint16_t CTRL_RESET = 0x0041;
// Sent at the normal address; the transfers that follow use kUpdateAddress.
constexpr uint16_t CTRL_ENTER_UPDATE_MODE = 0x0F00;

// Control status, low byte (command 0x00).
constexpr uint8_t kStatusInitcomp = 1u << 7;
constexpr uint8_t kStatusHibernate = 1u << 6;
constexpr uint8_t kStatusSnooze = 1u << 5;
constexpr uint8_t kStatusSleep = 1u << 4;
constexpr uint8_t kStatusLdmd = 1u << 3;
constexpr uint8_t kStatusRupDis = 1u << 2;
constexpr uint8_t kStatusVok = 1u << 1;
constexpr uint8_t kStatusQen = 1u << 0;
// Control status, high byte (command 0x01).
constexpr uint8_t kStatusFas = 1u << 6;
// These masks fit the high byte alone: SS is 0x20 here but 0x2000 in the full status word.
constexpr uint8_t kStatusSs = 1u << 5;
constexpr uint8_t kStatusCca = 1u << 3;
constexpr uint8_t kStatusBca = 1u << 2;
constexpr uint8_t kStatusOcvCmdComp = 1u << 1;
constexpr uint8_t kStatusOcvFail = 1u << 0;
