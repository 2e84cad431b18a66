// The checks' timers and the start-up round of both checks.
#include "im_checks.h"

#include "im_cbs_store.h"
#include "im_connection.h"
#include "im_events.h"
#include "im_key_state.h"
#include "ui_timer.h"

#include "logging.h"
#include "qas_message.h"

#include <mutex>

namespace {

constexpr int32_t kBatteryPeriodMs = 3000;
constexpr int32_t kOthersPeriodMs = 1000;
constexpr int32_t kRcpTimeoutMs = 10000;

ui_timer_t g_batteryTimer;
ui_timer_t g_othersTimer;
ui_timer_t g_rcpTimer;
std::once_flag g_rcpSetup;

// The parking time-out is set up once, by the checkers' start or by the
// first start of the parking screens, whichever comes first; afterwards
// start restarts its period and never leaves a second worker behind.
ui_timer_t& rcpTimer()
{
    std::call_once(g_rcpSetup, [] { timer_setup(&g_rcpTimer); });
    return g_rcpTimer;
}

}  // namespace

void start_checker_timer()
{
    timer_setup(&g_batteryTimer);
    timer_setup(&g_othersTimer);
    rcpTimer();
    g_batteryTimer.start(&g_batteryTimer, kBatteryPeriodMs, 1, battery_check, nullptr);
    g_othersTimer.start(&g_othersTimer, kOthersPeriodMs, 1, others_check, nullptr);
}

int start_RCP_timeout_timer()
{
    ui_timer_t& t = rcpTimer();
    t.start(&t, kRcpTimeoutMs, 1, RCP_timeout_check, nullptr);
    return 0;
}

int stop_RCP_timeout_timer()
{
    ui_timer_t& t = rcpTimer();
    return t.stop(&t);
}

int RCP_timeout_check(void* /*arg*/)
{
    add_event_notify(EC_RCP_TIME_OUT, 0, 0);
    return 0;
}

void im_refresh_rcp_timeout()
{
    ui_timer_t& t = rcpTimer();
    t.refresh(&t);
}

void boot_action_request()
{
    request_info_update(UR_SWV);
    request_info_update(UR_CBS);
    reset_connection_status();
}

void boot_action()
{
    boot_request();
    boot_action_request();
    im_reserved_hook_3();
    battery_check(nullptr);
    others_check(nullptr);
    save_cbs_subhero_alive_state();
}
