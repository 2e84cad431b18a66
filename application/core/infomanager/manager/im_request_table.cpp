/*
 * Decides which vehicle data groups to ask for and when, one mask bit per table row. The UI's
 * wishes arrive in update_ui_info_request, which may send at once; the one-second check runs
 * request_registered_events, which sends whatever has become due. Both share the row countdowns
 * and send through request_info_update_in_long_range.
 */
#include "im_request_table.h"

#include "im_checks.h"
#include "info_manager.h"

#include "logging.h"
#include "qas_message.h"

#include <atomic>

namespace {

// What changes at run time: the UI thread writes the wishes, the one-second
// timer's thread the countdowns; a change seen one check late only shifts
// one request by a check.
struct RowState {
    std::atomic<uint8_t> wanted;
    std::atomic<int32_t> countdown;
};

// All zeros matches the wanted and countdown columns of the initial rows, so every row starts out
// due.
RowState g_rows[INFO_REQUEST_ROWS] = {};

bool inRange()
{
    return im_connection_status() == IM_IN_RANGE;
}

}  // namespace

// With mask 0x3 in range, row 0 is requested at once, while row 1, not enabled, is only marked
// wanted and waits for the periodic check.
void update_ui_info_request(update_request_action_t mask)
{
    update_request_action_t request = 0;
    for (int i = 0; i < INFO_REQUEST_ROWS; ++i) {
        const update_request_action_t bit = 1u << i;
        if ((mask & bit) != 0) {
            g_rows[i].wanted.store(1, std::memory_order_relaxed);
            if (kInfoRequestInitialRows[i].enabled != 0 && inRange()) {
                // Restarting the countdown keeps the next periodic check from asking for the same
                // group again.
                g_rows[i].countdown.store(kInfoRequestInitialRows[i].interval, std::memory_order_relaxed);
                request |= bit;
            }
            log_info(LOG_MODULE_INFO_MANAGER, "[%s]update_ui_info_request%X set", __func__, i);
        } else {
            g_rows[i].wanted.store(0, std::memory_order_relaxed);
            log_info(LOG_MODULE_INFO_MANAGER, "[%s]update_ui_info_request%X clear", __func__, i);
        }
    }
    if (request != 0) {
        request_info_update_in_long_range(request);
        log_info(LOG_MODULE_INFO_MANAGER, "[%s]send request %X", __func__, request);
    }
    log_info(LOG_MODULE_INFO_MANAGER, "[%s]update_ui_info_request END", __func__);
}

// A row is sent when its countdown is found at 0. Interval 5 therefore means five checks counting
// down and a request on the sixth. On the first check in range, with no wishes, rows 0 and 2 are
// due and the mask is 0x5.
void request_registered_events()
{
    check_interval_con_sta();
    update_request_action_t request = 0;
    for (int i = 0; i < INFO_REQUEST_ROWS; ++i) {
        RowState& row = g_rows[i];
        const int32_t countdown = row.countdown.load(std::memory_order_relaxed);
        if (countdown != 0) {
            row.countdown.store(countdown - 1, std::memory_order_relaxed);
            continue;
        }
        const bool wanted = row.wanted.load(std::memory_order_relaxed) != 0;
        // Out of range the countdown stays at 0, so the row goes out on the first check after the
        // key is back in range.
        if ((wanted || kInfoRequestInitialRows[i].registered != 0) && inRange()) {
            row.countdown.store(kInfoRequestInitialRows[i].interval, std::memory_order_relaxed);
            request |= 1u << i;
            log_info(LOG_MODULE_INFO_MANAGER, "[%s]set register%X", __func__, i);
        }
    }
    log_info(LOG_MODULE_INFO_MANAGER, "[%s]send request %X", __func__, request);
    if (request != 0) {
        request_info_update_in_long_range(request);
    }
}

void request_info_update_in_long_range(update_request_action_t mask)
{
    // Range is tested again because it may have changed since the mask was built, and
    // requestRkeUpdate relies on this test alone. A dropped mask is not kept for later.
    if (!inRange()) {
        return;
    }
    request_info_update(mask);
    log_info(LOG_MODULE_INFO_MANAGER, "[%s]requset_update %X", __func__, mask);
}

void requestRkeUpdate(update_request_action_t mask)
{
    request_info_update_in_long_range(mask);
}

// Joins the fixed columns with the live wish and countdown in a copy; row must be 0 to 12.
InfoRequestEntry info_request_row(int row)
{
    InfoRequestEntry e = kInfoRequestInitialRows[row];
    e.wanted = g_rows[row].wanted.load(std::memory_order_relaxed);
    e.countdown = g_rows[row].countdown.load(std::memory_order_relaxed);
    return e;
}
