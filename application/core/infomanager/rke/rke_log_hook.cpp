/*
 * Passes the whole debug_info array of a debug update to write_rke_log and ignores everything
 * else.
 */
#include "rke_log_hook.h"

#include "rke_debug_log.h"

void rke_log_hook(update_request_action_t action, const up_all_t_tag* record)
{
    if (action != UR_DEBUG_INFO || record == nullptr) {
        return;
    }
    write_rke_log(record->debug_info, static_cast<int>(sizeof record->debug_info));
}
