// pmq: the factory test server. A test station drives it over the USB
// gadget port (or the debug UART) with one command per line.
#include "pmq_cmd_table.h"
#include "pmq_link.h"
#include "pmq_log.h"
#include "pmq_mcu_link.h"
#include "pmq_serial.h"
#include "pmq_server_state.h"
#include "pmq_thread.h"

#include <stdio.h>

int main()
{
    // Prints reach whoever captures them at once, even those without a line
    // end.
    setvbuf(stdout, nullptr, _IONBF, 0);
    pmq_serial_open();
    pmq_start_mcu_link();
    pmq_log("g_pmq_cmds_num=%d\n", g_pmq_cmds_num);
    pmq_wait_alive();
    if (g_pmq_state.uart_mode.load() == 0) {
        pmq_start_detached(Monitoring_USB_status, nullptr);
    }
    pmq_read_loop();
    return 0;
}
