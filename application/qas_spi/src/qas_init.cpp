/*
 * Brings the link up from the bottom and takes it down from the top: the OS adaptation is
 * initialised before the SPI system starts, and the system is stopped and disposed of before the
 * device is released. Both functions return 0 on success.
 */
#include "qas_message.h"

#include "lifecycle/ISpiSystem.h"
#include "logging.h"
#include "os_api.h"

#include <errno.h>

int qas_spi_init(void)
{
    log_info(LOG_MODULE_SPI, "%s(): init enter\n", __func__);
    os_api::OsApi* api = os_api::OsApiProvider::getOsApi();
    // install_linux_api has not run: there is no device to bring up.
    int rc = api != nullptr ? api->init() : EINVAL;
    if (rc != 0) {
        log_error(LOG_MODULE_SPI, "%s:%d:%s(): imx_spi_init failed", __FILE__, __LINE__, __func__);
        // Undoes a half-finished init; the caller still gets the init error, not the result of the
        // release.
        if (api != nullptr) {
            imx_spi_uninit(0);
        }
        return rc;
    }
    spi::lifecycle::ISpiSystem* system = spi::lifecycle::resetSpiSystem();
    rc = system != nullptr ? system->start() : EINVAL;
    if (rc != 0) {
        log_error(LOG_MODULE_SPI, "%s:%d:%s(): spi::lifecycle::getSpiSystem().start() failed, returning %d",
                  __FILE__, __LINE__, __func__, rc);
        return rc;
    }
    return 0;
}

int qas_spi_uninit(void)
{
    log_info(LOG_MODULE_SPI, "%s(): uninit enter\n", __func__);
    if (spi::lifecycle::ISpiSystem* system = spi::lifecycle::getSpiSystem()) {
        const int rc = system->stop();
        // A failed stop is only logged: disposal and release still follow, and the release gives
        // the return value.
        if (rc != 0) {
            log_error(LOG_MODULE_SPI, "%s:%d:%s(): spi::lifecycle::getSpiSystem().stop() failed with result %d",
                      __FILE__, __LINE__, __func__, rc);
        }
    }
    spi::lifecycle::disposeSpiSystem();
    return imx_spi_uninit(0);
}
