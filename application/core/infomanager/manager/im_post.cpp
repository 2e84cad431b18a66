/*
 * Queues a function for the UI thread; if queueing fails, the call is logged and dropped, not
 * retried.
 */
#include "im_post.h"

#include "logging.h"

void im_post_to_ui(LiteTimeoutFunc function)
{
    int id = 0;
    if (lite_enqueue_window_timeout(0, function, 0, &id) != DFB_OK) {
        log_error(LOG_MODULE_INFO_MANAGER, "[%s]cannot post to the UI thread", __func__);
    }
}
