// The one-second check: clock events, polling the connection to the
// vehicle, and the due vehicle-data requests.
#include "im_checks.h"

#include "devctrl.h"
#include "im_events.h"
#include "im_key_state.h"
#include "im_request_table.h"
#include "info_manager.h"
#include "ui_services.h"

#include "qas_message.h"

#include <atomic>
#include <mutex>

namespace {

constexpr int kChecksPerMinute = 60;
constexpr int kPollEveryChecks = 5;
constexpr int kUnknownPollEvery = 2;
// Requests go out while the UI runs: not in soft suspend (5) or suspend (6).
constexpr int kLastRequestingState = 4;

std::mutex g_runLock;
int g_minuteCounter = 0;
bool g_firstRun = true;
// Reset by the decode thread when vehicle data arrive.
std::atomic<int> g_pollCounter{0};
std::atomic<int> g_unknownCounter{0};

}  // namespace

int others_check(void* /*arg*/)
{
    std::lock_guard<std::mutex> run(g_runLock);
    add_event_notify(EC_CLOCK, 0, 0);
    if (++g_minuteCounter >= kChecksPerMinute) {
        g_minuteCounter = 0;
        add_event_notify(EC_TIME_REFRESH, 0, 0);
    }
    if (g_firstRun) {
        request_registered_events();
        g_firstRun = false;
    } else if (statehandler_get_state() <= kLastRequestingState) {
        request_registered_events();
    }
    return 0;
}

void check_interval_con_sta()
{
    const int code = getBattCharging();
    if (code == DEVCTRL_BATT_CHARGING || code == DEVCTRL_BATT_FULL) {
        return;
    }
    if (im_connection_status() == IM_CONNECTION_UNKNOWN) {
        g_pollCounter.store(0, std::memory_order_relaxed);
        if (g_unknownCounter.fetch_add(1, std::memory_order_relaxed) % kUnknownPollEvery == kUnknownPollEvery - 1) {
            check_status_of_connection(false, true);
        }
        return;
    }
    if (g_pollCounter.fetch_add(1, std::memory_order_relaxed) + 1 >= kPollEveryChecks) {
        check_status_of_connection(false, true);
        g_pollCounter.store(0, std::memory_order_relaxed);
    }
    g_unknownCounter.store(0, std::memory_order_relaxed);
}

void im_reset_connection_poll()
{
    g_pollCounter.store(0, std::memory_order_relaxed);
}
