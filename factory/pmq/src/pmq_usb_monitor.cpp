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

// Until the cable is in and has stayed in for a moment with its port there
// to be opened.
void waitForCable()
{
    for (;;) {
        while (pmq_usb_online() != '1') {
            sleepMs(kPollMs);
        }
        sleepMs(500);
        if (pmq_usb_online() == '1' && pmq_serial_usb_node_present()) {
            return;
        }
    }
}

}  // namespace

// A pull is seen as the online attribute at '0'. A pull and re-plug between
// two polls leaves the attribute at '1', so the port itself is looked at as
// well: a port that is no longer the line the node names was re-plugged.
void* Monitoring_USB_status(void*)
{
    for (;;) {
        sleepMs(kPollMs);
        const char online = pmq_usb_online();
        if (online != '0' && !(online == '1' && pmq_serial_port_stale())) {
            continue;
        }
        pmq_log("Monitoring_USB_status : USB Cable removed, 1!\n");
        pmq_serial_close();
        g_pmq_state.alive = 0;
        g_pmq_state.connected = 0;
        sleepMs(500);
        waitForCable();
        pmq_serial_open();
        pmq_log("Monitoring_USB_status : USB Cable reconnected!\n");
        sleepMs(1000);
        pmq_serial_write("PMQ serial init ready!\r\n");
        pmq_wait_alive();
        pmq_log("Monitoring_USB_status : USB Cable reconnected, 2!\n");
    }
    return nullptr;
}
