/*
 * Registers the callback, then sends a notification followed by a 100 ms pause if the SPI link is
 * ready; the closing reply is OK either way.
 */
#include "pmq_handlers.h"
#include "pmq_log.h"
#include "pmq_mcu_link.h"
#include "pmq_reply.h"
#include "pmq_server_state.h"

#include <unistd.h>

int pmq_alive(char*, std::atomic<int>*)
{
    pmq_register_callback();
    if (g_pmq_state.spi_ready.load() != 0) {
        notification_shutdown(3);
        usleep(100 * 1000);
    } else {
        pmq_log("qes_spi init error\n");
    }
    send_response(nullptr, PMQ_STATUS_OK);
    pmq_log("run pmq_alive\n");
    return 0;
}
