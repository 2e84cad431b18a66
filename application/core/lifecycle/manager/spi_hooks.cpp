/*
 * Ties the MCU link to lifecycle transitions: sending is enabled before the run notice is queued
 * and disabled only after the power-off and suspend notices.
 */
#include "lifecycle_hooks.h"
#include "qas_message.h"

#include <unistd.h>

void spiOnExitPowerOff()
{
    install_linux_api();
    (void)qas_spi_init();
}

void spiOnEnterPowerOff()
{
    notification_shutdown(0);
    enable_sending_msg(false);
    usleep(100000);
}

void spiOnEnterRunMain()
{
    enable_sending_msg(true);
    notification_shutdown(3);
}

void spiOnExitRunMain() {}

void spiOnEnterSuspendMain()
{
    notification_shutdown(1);
    enable_sending_msg(false);
}
