/*
 * Drives the wake-up line through sysfs and passes transfers on to the SPI device node. init has
 * to come first: it prepares the line and then opens the device, and dispose closes the device and
 * gives the line back. Errors from the helpers are handed up unchanged.
 */
#include "linux_api.h"

#include "constants.h"
#include "dma_irq.h"
#include "gpio.h"
#include "key_root.h"
#include "logging.h"

#include <errno.h>

namespace os_api {

// Keeps only the pointer, so the path string must outlive this object; it is not resolved until
// init.
LinuxApi::LinuxApi(const char* path) : _path(path) {}

LinuxApi::~LinuxApi() = default;

int LinuxApi::init()
{
    // The line must be exported before its direction and value nodes can be written.
    int rc = gpio_export(constants::WAKE_UP_GPIO);
    if (rc != 0) {
        log_error(LOG_MODULE_SPI, "%s:%d:%s(): gpio_export(constants::WAKE_UP_GPIO) failed, returning %d", __FILE__,
                  __LINE__, __func__, rc);
        return rc;
    }
    rc = gpio_dir_out_high(constants::WAKE_UP_GPIO);
    if (rc != 0) {
        log_error(LOG_MODULE_SPI, "%s:%d:%s(): gpio_dir_out_high(constants::WAKE_UP_GPIO) failed, returning %d",
                  __FILE__, __LINE__, __func__, rc);
        return rc;
    }
    rc = gpio_set_value(constants::WAKE_UP_GPIO, constants::HIGH);
    if (rc != 0) {
        log_error(LOG_MODULE_SPI,
                  "%s:%d:%s(): gpio_set_value(constants::WAKE_UP_GPIO, constants::HIGH) failed, returning %d",
                  __FILE__, __LINE__, __func__, rc);
        return rc;
    }
    // The device is opened last, so a failure on the wake-up line returns with the device still
    // unopened.
    return _device.open(keyroot::resolve(_path));
}

int LinuxApi::dispose()
{
    _device.close();
    // Only the result of giving the line back is reported.
    return gpio_unexport(constants::WAKE_UP_GPIO);
}

int LinuxApi::wakeUpMaster()
{
    log_debug(LOG_MODULE_SPI, "%s(): Low...", __func__);
    int rc = gpio_dir_out(constants::WAKE_UP_GPIO);
    // A sysfs value can be written only while the line is an output, so a failed direction change
    // skips it.
    if (rc == 0) {
        rc = gpio_set_value(constants::WAKE_UP_GPIO, 0);
    }
    return rc;
}

int LinuxApi::releaseMaster()
{
    log_debug(LOG_MODULE_SPI, "%s(): Up...", __func__);
    int rc = gpio_dir_out(constants::WAKE_UP_GPIO);
    if (rc == 0) {
        rc = gpio_set_value(constants::WAKE_UP_GPIO, constants::HIGH);
    }
    return rc;
}

int LinuxApi::cancelOperations()
{
    return _device.cancel();
}

int LinuxApi::sendData(const uint8_t* data, unsigned len, unsigned& written)
{
    // A closed device gives EBADF and leaves written untouched, so callers must check the result
    // before reading it.
    if (!_device.isOpen()) {
        return EBADF;
    }
    return _device.write(data, len, written);
}

int LinuxApi::receiveData(uint8_t* buf, unsigned size, unsigned& received)
{
    if (!_device.isOpen()) {
        return EBADF;
    }
    return _device.read(buf, size, received);
}

int LinuxApi::waitForRxDmaIrqReady(unsigned timeoutUs)
{
    const int rc = waitForDmaIrqReady(kDmaIrqRxNode, timeoutUs);
    // After a time-out or other error the wake-up line keeps its level. Past this point a non-zero
    // result comes from lowering the line, not from the wait.
    if (rc != 0) {
        return rc;
    }
    return wakeUpMaster();
}

int LinuxApi::waitForTxDmaIrqReady(unsigned timeoutUs)
{
    return waitForDmaIrqReady(kDmaIrqTxNode, timeoutUs);
}

}  // namespace os_api
