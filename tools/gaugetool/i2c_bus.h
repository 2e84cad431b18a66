// The gauge's I2C bus. On the device it is the i2c-dev node; on a simulated
// board the same node is the gauge simulator's socket. The variant is chosen
// once when the bus opens; every transfer above this layer is the same code.
#pragma once

#include <stdint.h>

class I2cBus {
public:
    I2cBus() = default;
    ~I2cBus();
    I2cBus(const I2cBus&) = delete;
    I2cBus& operator=(const I2cBus&) = delete;

    // Opens the node read-write (a device path, resolved under the board's
    // root). Returns 0 or an errno value.
    int open(const char* devicePath);
    void close();
    bool isOpen() const { return fd_ >= 0; }

    // Selects the 7-bit device address of the following transfers; force
    // takes an address that a kernel driver holds. Returns 0 or an errno
    // value (errno is set as well); a refused selection keeps the old address.
    int selectAddress(uint8_t address, bool force);

    // SMBus byte and word data transfers. Reads return the value or -1,
    // writes 0 or -1; on -1 errno tells why.
    int readByte(uint8_t command);
    int readWord(uint8_t command);
    int writeByte(uint8_t command, uint8_t value);
    int writeWord(uint8_t command, uint16_t value);

    struct Variant;

private:
    int transfer(bool read, uint8_t command, uint8_t length, uint16_t* data);

    const Variant* variant_ = nullptr;
    int fd_ = -1;
    uint8_t address_ = 0;
};
