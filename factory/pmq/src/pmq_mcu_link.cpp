#include "pmq_mcu_link.h"

#include "pmq_log.h"
#include "pmq_server_state.h"

int pmq_start_mcu_link(void)
{
    install_linux_api();
    const int rc = qas_spi_init();
    // The link reports a failure as a positive error number as well as a
    // negative one; only 0 means it runs.
    if (rc != 0) {
        g_pmq_state.spi_ready = 0;
        pmq_log("qas_spi_init fail\n");
    } else {
        g_pmq_state.spi_ready = 1;
    }
    return rc;
}

void pmq_register_callback(void)
{
    set_rke_callback(pmq_rke_callback);
}
