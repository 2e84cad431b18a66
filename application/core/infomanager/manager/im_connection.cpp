/*
 * Turns the connection bits of the vehicle image into a status, tells listeners about changes and
 * follows the first data after the key comes back into range. update_connection_status only stores
 * the status; check_connection_status_change compares it with the last one seen, raises the event
 * and may start the receiving phase. That phase asks for central-locking and range data and ends
 * when both have arrived or the key is no longer in range. A boot request waits in a flag until
 * check_pending_request finds the key in range.
 */
#include "im_connection.h"

#include "im_checks.h"
#include "im_clock.h"
#include "im_events.h"
#include "im_request_table.h"
#include "im_vehicle_date.h"
#include "info_manager.h"
#include "ui_services.h"

#include "key_root.h"
#include "logging.h"
#include "qas_message.h"

#include <atomic>
#include <mutex>

namespace {

constexpr size_t kConnectionByte = 277;
constexpr uint8_t kConnectionValid = 0x04;
constexpr uint8_t kConnectionInRange = 0x01;
constexpr size_t kCodingFeatures = 11;
constexpr uint8_t kHasAlarmSystem = 0x01;

// The decode thread and the lifecycle thread may both compare the status
// with the last one seen: the comparison, its event and the new last status
// go together under the lock, or a change is told twice and the pages keep a
// status that no longer stands.
std::mutex g_changeLock;
std::atomic<int32_t> g_lastStatusSeen{IM_CONNECTION_UNKNOWN};
// Written on the decode thread, by the lifecycle and by start-up, one at a
// time; read by the checks.
std::atomic<bool> g_bootRequest{false};
std::atomic<uint8_t> g_receiving{0};
std::atomic<int> g_clArrivals{0};
std::atomic<int> g_rangeArrivals{0};

const uint8_t* image()
{
    return reinterpret_cast<const uint8_t*>(&getInfoManager()->image);
}

// The flag is cleared before the event is queued. Start and end raise the same event, so a
// listener tells them apart through is_receiving_data.
void endReceiving()
{
    g_receiving.store(0, std::memory_order_relaxed);
    add_event_notify(EC_CONNECTION, 2, 0);
}

}  // namespace

int isInRange(...)
{
    return im_connection_status() == IM_IN_RANGE ? 1 : 0;
}

void update_connection_status()
{
    const uint8_t b = image()[kConnectionByte];
    // Without the valid bit the old status stays: 0x05 gives in range, 0x04 out of range, and 0x01
    // changes nothing.
    if ((b & kConnectionValid) != 0) {
        im_set_connection_status((b & kConnectionInRange) != 0 ? IM_IN_RANGE : IM_OUT_OF_RANGE);
    }
}

void check_connection_status_change()
{
    std::lock_guard<std::mutex> lock(g_changeLock);
    const int32_t status = im_connection_status();
    const int32_t last = g_lastStatusSeen.load(std::memory_order_relaxed);
    // Only a return from out of range starts receiving; going from unknown to in range raises just
    // the status event.
    if (last == IM_OUT_OF_RANGE && status == IM_IN_RANGE) {
        start_receiving_data();
    }
    if (status != last) {
        add_event_notify(EC_CONNECTION, 1, status);
        g_lastStatusSeen.store(status, std::memory_order_relaxed);
    }
}

void check_pending_request()
{
    // The range test comes first so that a request made out of range stays pending. The exchange
    // clears the flag in the same step, so one boot request is served once.
    if (im_connection_status() != IM_IN_RANGE || !g_bootRequest.exchange(false)) {
        return;
    }
    request_info_update(UR_RESUME);
    if ((image()[kCodingFeatures] & kHasAlarmSystem) != 0) {
        request_info_update(UR_DWA);
    }
}

void reset_connection_status()
{
    im_set_connection_status(IM_CONNECTION_UNKNOWN);
    // Makes unknown the last status seen, so an in-range answer that follows does not count as a
    // return from out of range.
    check_connection_status_change();
    check_status_of_connection(false, true);
}

void boot_request()
{
    g_bootRequest.store(true);
    request_update(EC_BATT);
}

void start_receiving_data()
{
    // Arrivals of an earlier phase must not count, so both counters are zeroed before the flag
    // opens the new one. The data is requested last, when arrivals can already be counted.
    g_clArrivals.store(0, std::memory_order_relaxed);
    g_rangeArrivals.store(0, std::memory_order_relaxed);
    g_receiving.store(1, std::memory_order_relaxed);
    add_event_notify(EC_CONNECTION, 2, 0);
    requestRkeUpdate(UR_CL | UR_RANGE);
}

void update_receiving_data(update_request_action_t action)
{
    if (g_receiving.load(std::memory_order_relaxed) == 0) {
        return;
    }
    if (im_connection_status() != IM_IN_RANGE) {
        endReceiving();
        return;
    }
    if (action == UR_CL) {
        g_clArrivals.fetch_add(1, std::memory_order_relaxed);
    } else if (action == UR_RANGE) {
        g_rangeArrivals.fetch_add(1, std::memory_order_relaxed);
    } else {
        return;
    }
    // Both kinds are needed, in either order: two UR_CL arrivals and no UR_RANGE keep the phase
    // open.
    if (g_clArrivals.load(std::memory_order_relaxed) > 0 && g_rangeArrivals.load(std::memory_order_relaxed) > 0) {
        endReceiving();
    }
}

uint8_t is_receiving_data()
{
    return g_receiving.load(std::memory_order_relaxed);
}

void update_rke_timestamp()
{
    InfoManager& im = *getInfoManager();
    if (isInRange()) {
        im.last_update_time.store(static_cast<uint32_t>(keyroot::now()), std::memory_order_relaxed);
        return;
    }
    const VehicleDate d = im_vehicle_date(image());
    // Out of range the stamp comes from the date in the image, with the year from get_year. A date
    // that fails these tests, such as one with hour 24, leaves the previous stamp in place.
    if (d.month >= 1 && d.month <= 12 && d.day >= 1 && d.hour < 24 && d.minute < 60 && d.second < 60) {
        im.last_update_time.store(static_cast<uint32_t>(im_vehicle_local_time(static_cast<int>(get_year()), d)),
                                  std::memory_order_relaxed);
    }
}

bool need_update_ts(update_request_action_t /*action*/)
{
    return isInRange() != 0;
}

int get_last_update_str(char* buffer, size_t size)
{
    return formatTimeStr(static_cast<time_t>(getInfoManager()->last_update_time.load(std::memory_order_relaxed)),
                         buffer, size);
}
