#include "pmq_link.h"

#include "pmq_log.h"
#include "pmq_serial.h"
#include "pmq_server_state.h"

#include <unistd.h>

namespace {

constexpr unsigned kPollMs = 500;

void sleepMs(unsigned ms)
{
    usleep(ms * 1000);
}

}  // namespace

void* Monitoring_USB_status(void*)
{
    for (;;) {
        sleepMs(kPollMs);
        if (pmq_usb_online() != '0') {
            continue;
        }
        pmq_log("Monitoring_USB_status : USB Cable removed, 1!\n");
        pmq_serial_close();
        g_pmq_state.alive = 0;
        g_pmq_state.connected = 0;
        sleepMs(500);
        while (pmq_usb_online() != '1') {
            sleepMs(kPollMs);
        }
        sleepMs(500);
        pmq_serial_open();
        pmq_log("Monitoring_USB_status : USB Cable reconnected!\n");
        sleepMs(1000);
        pmq_serial_write("PMQ serial init ready!\r\n");
        pmq_wait_alive();
        pmq_log("Monitoring_USB_status : USB Cable reconnected, 2!\n");
    }
    return nullptr;
}
