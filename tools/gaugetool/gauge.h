// The gauge as the tool sees it: the bus and the flags of the last status
// read, and the operations of the service flows.
#pragma once

#include "i2c_bus.h"

#include <stdint.h>

struct Gauge {
    I2cBus bus;
    int sealed = 0;     // FAS or SS at the last status read
    int itEnabled = 0;  // QEN at the last status read
};

void gauge_wait_ms(unsigned long ms);

// Selects an address; a refusal ends the process with status 1 after
// "ioctl failed <errno> at <number>", the number naming the operation.
void gauge_select(Gauge& g, uint8_t address, bool force, int number);

// Writes a control subcommand (to the control command and again to its high
// byte, as the gauge's driver does). Returns the last write's result.
int gauge_control(Gauge& g, uint16_t subcommand);

void confirm_control_status(Gauge& g);
void gauge_unseal(Gauge& g);
void gauge_unseal_if_sealed(Gauge& g);
void gauge_seal(Gauge& g);
void gauge_it_enable(Gauge& g);
void gauge_reset(Gauge& g);
void gauge_dump_info(Gauge& g);

// Byte registers at the currently selected address, for the firmware stream.
void gauge_read_bytes(Gauge& g, uint8_t reg, unsigned count);
int gauge_write_byte(Gauge& g, uint8_t reg, uint8_t value);
int gauge_compare_byte(Gauge& g, uint8_t reg, uint8_t value);
