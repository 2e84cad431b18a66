// The MCU link's only door to the operating system: the SPI slave device, the
// wake-up line and the DMA readiness nodes. Everything above it works on this
// interface and never learns whether the device is real.
#pragma once

#include <stdint.h>

namespace os_api {

// Every operation returns 0 or a positive system error number (110 for a
// time-out).
class OsApi {
public:
    virtual int init() = 0;
    virtual int dispose() = 0;
    // Line low: the key asks the master for a transfer.
    virtual int wakeUpMaster() = 0;
    virtual int releaseMaster() = 0;
    // Aborts a read or write blocked in the device.
    virtual int cancelOperations() = 0;
    virtual int sendData(const uint8_t* data, unsigned len, unsigned& written) = 0;
    // Blocks until the master has clocked a transfer.
    virtual int receiveData(uint8_t* buf, unsigned size, unsigned& received) = 0;
    // On success the line is lowered at once.
    virtual int waitForRxDmaIrqReady(unsigned timeoutUs) = 0;
    virtual int waitForTxDmaIrqReady(unsigned timeoutUs) = 0;

protected:
    // Never deleted through this interface.
    ~OsApi() = default;
};

class OsApiProvider {
public:
    static void registerOsApi(OsApi* api);
    static OsApi* getOsApi();
};

}  // namespace os_api
