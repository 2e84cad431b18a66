// Keeps the MCU's debug bytes: every debug-info update becomes one line of
// "/rke_debug.log".
#pragma once

#include "vehicle_update_record.h"

void rke_log_hook(update_request_action_t action, const up_all_t_tag* record);
