#include "pmq_mcu_link.h"

// No command of this build waits for an answer of the MCU yet; updates are
// taken and dropped.
int pmq_rke_callback(update_request_action_t, up_all_t_tag)
{
    return 0;
}
