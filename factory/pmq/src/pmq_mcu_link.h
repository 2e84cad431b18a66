// pmq's own MCU link: brought up once at start; the MCU commands look at
// g_pmq_state.spi_ready before they talk to the MCU.
#pragma once

#include "qas_message.h"

// Installs the OS adaptation and starts the link. Sets spi_ready on success;
// any other result leaves it at 0 ("qas_spi_init fail" in the log) and the
// server serves on without the MCU. Returns qas_spi_init's result.
int pmq_start_mcu_link(void);

// Registers pmq_rke_callback for the MCU's answers; a repeated registration
// is ignored by the link.
void pmq_register_callback(void);

// The MCU's vehicle-data updates and acknowledgements, on the link's decode
// thread.
int pmq_rke_callback(update_request_action_t action, up_all_t_tag record);
