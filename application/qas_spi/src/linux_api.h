// The Linux implementation of the OS adaptation: the spidev node of the SPI
// slave, the sysfs wake-up line and the DMA readiness nodes. Every path goes
// through the board's root on a host.
#pragma once

#include "os_api.h"
#include "spidev_node.h"

namespace os_api {

class LinuxApi : public OsApi {
public:
    explicit LinuxApi(const char* path);
    ~LinuxApi();
    LinuxApi(const LinuxApi&) = delete;
    LinuxApi& operator=(const LinuxApi&) = delete;

    int init() override;
    int dispose() override;
    int wakeUpMaster() override;
    int releaseMaster() override;
    int cancelOperations() override;
    int sendData(const uint8_t* data, unsigned len, unsigned& written) override;
    int receiveData(uint8_t* buf, unsigned size, unsigned& received) override;
    int waitForRxDmaIrqReady(unsigned timeoutUs) override;
    int waitForTxDmaIrqReady(unsigned timeoutUs) override;

    bool isOpen() const { return _device.isOpen(); }
    bool isConnected() const { return _device.isConnected(); }

private:
    const char* _path;
    SpiDeviceNode _device;
};

}  // namespace os_api
