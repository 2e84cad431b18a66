/*
 * Takes one decoded vehicle update, stores its section in the info manager's image and runs the
 * work that depends on it. rke_callback compares the record with the image, stores the section,
 * applies language, year or key input, and then passes the action to local_rke_handle, which reads
 * the freshly stored image. The store must therefore come after the comparison and before the
 * follow-ups. The clock is set by two routes: the year from a UR_VV update, and the date and time
 * from a UR_CL update while the key is in range.
 */
#include "im_update_callback.h"

#include "im_cbs_store.h"
#include "im_checks.h"
#include "im_clock.h"
#include "im_connection.h"
#include "im_events.h"
#include "im_key_state.h"
#include "im_language.h"
#include "im_post.h"
#include "im_sku.h"
#include "im_vehicle_date.h"
#include "info_manager.h"
#include "rke_assistor.h"
#include "ui_services.h"

#include "key_input.h"
#include "key_root.h"
#include "logging.h"
#include "qas_message.h"

#include <string.h>
#include <time.h>

namespace {

// Where each update's section lies in the image; updates of other kinds
// (debug and test data) are not kept.
struct Section {
    update_request_action_t action;
    size_t offset;
    size_t length;
};

// The image and an incoming record are both up_all_t_tag, so one offset serves as source and
// destination. An action without an entry is not stored, but rke_callback still runs its
// follow-ups.
constexpr Section kSections[] = {
    {UR_CL, offsetof(up_all_t_tag, cl), sizeof(up_all_t_tag::cl)},
    {UR_CODING, offsetof(up_all_t_tag, coding), sizeof(up_all_t_tag::coding)},
    {UR_RANGE, offsetof(up_all_t_tag, range), sizeof(up_all_t_tag::range)},
    {UR_TIRE, offsetof(up_all_t_tag, tire), sizeof(up_all_t_tag::tire)},
    {UR_CLIMA, offsetof(up_all_t_tag, clima), sizeof(up_all_t_tag::clima)},
    {UR_CONFIG, offsetof(up_all_t_tag, config), sizeof(up_all_t_tag::config)},
    {UR_CCM, offsetof(up_all_t_tag, ccm), sizeof(up_all_t_tag::ccm)},
    {UR_CBS, offsetof(up_all_t_tag, cbs), sizeof(up_all_t_tag::cbs)},
    {UR_COORD, offsetof(up_all_t_tag, coord), sizeof(up_all_t_tag::coord)},
    {UR_VV, offsetof(up_all_t_tag, vv), sizeof(up_all_t_tag::vv)},
    {UR_SWV, offsetof(up_all_t_tag, swv), sizeof(up_all_t_tag::swv)},
    {UR_DWA, offsetof(up_all_t_tag, dwa), sizeof(up_all_t_tag::dwa)},
    {UR_CONNECTION, offsetof(up_all_t_tag, connection), sizeof(up_all_t_tag::connection)},
    {UR_HARD_KEY, offsetof(up_all_t_tag, hard_key), sizeof(up_all_t_tag::hard_key)},
    {UR_RCP_STATUS, offsetof(up_all_t_tag, rcp_status), sizeof(up_all_t_tag::rcp_status)},
    {UR_ACK, offsetof(up_all_t_tag, reserved_393), sizeof(up_all_t_tag::reserved_393)},
    {UR_ID_CA, offsetof(up_all_t_tag, id_ca), sizeof(up_all_t_tag::id_ca)},
};

// Image bytes and bits the callback reads or changes.
constexpr size_t kCodingFeatures = 11;
constexpr uint8_t kHasAlarmSystem = 0x01;
constexpr uint8_t kRemoteParkingFitted = 0x04;
constexpr size_t kCodingLanguage = 10;
constexpr size_t kClimaFirst = 28;
constexpr size_t kClimaWeekdays = 30;
constexpr size_t kClimaTimerId = 34;
constexpr size_t kClimaMinute = 36;
constexpr size_t kClimaHour = 37;
constexpr size_t kClimaTimerState = 38;
constexpr uint8_t kClimaTimerActive = 0x30;
constexpr size_t kVvYearHigh = 261;
constexpr size_t kVvYearLow = 262;
constexpr uint8_t kButtons1To4 = HK_BUTTON_1 | HK_BUTTON_2 | HK_BUTTON_3 | HK_BUTTON_4;
constexpr int kParkingDetailUiState = 14;
constexpr int kStateHandlerRun = 1;
constexpr update_request_action_t kTimeStampActions = UR_CL | UR_RANGE | UR_CBS;
// Matched by equality in resetsConnectionPoll, unlike the mask above, which is tested bitwise.
constexpr update_request_action_t kPollResetActions[] = {UR_CL, UR_RANGE, UR_DWA, UR_CODING};
constexpr long kClockTolerance = 50;  // seconds

// The last hard-key record, kept on the decode thread.
hard_key_t g_lastHardKey;

uint8_t* imageBytes()
{
    return reinterpret_cast<uint8_t*>(&getInfoManager()->image);
}

const Section* sectionOf(update_request_action_t action)
{
    for (const Section& s : kSections) {
        if (s.action == action) {
            return &s;
        }
    }
    return nullptr;
}

bool resetsConnectionPoll(update_request_action_t action)
{
    for (update_request_action_t a : kPollResetActions) {
        if (a == action) {
            return true;
        }
    }
    return false;
}

void handleHardKey()
{
    const uint8_t buttons = imageBytes()[offsetof(up_all_t_tag, hard_key) + 2];
    // This comes before the window test, so buttons 1 to 4 raise the flag even when there is no
    // feedback window.
    if ((buttons & kButtons1To4) != 0) {
        statehandler_set_feedback_flag();
    }
    if (getFeedbackWindow() == nullptr) {
        return;
    }
    // Without button 5 the feedback page opens. With it, the remote parking page opens only if the
    // UI state is not 14, the fitted bit is set in the coding byte and the hero state is nonzero.
    if ((buttons & HK_BUTTON_5) == 0) {
        im_post_to_ui(startFeedbackActivity);
        return;
    }
    if (get_current_ui_state() == kParkingDetailUiState) {
        return;
    }
    // im_store_vehicle_section clears the fitted bit when is_rcp_sku() is false, which also keeps
    // this page closed.
    if ((imageBytes()[kCodingFeatures] & kRemoteParkingFitted) != 0 && get_rcp_hero_state() != 0) {
        im_post_to_ui(startRcpSubFadeInActivity);
    }
}

void syncClockFromVehicle()
{
    const uint8_t* image = imageBytes();
    const VehicleDate d = im_vehicle_date(image);
    log_info(LOG_MODULE_INFO_MANAGER, "[%s]CLCOK UR_CL Before setSystem: %d/%d %d:%d:%d ", "local_rke_handle",
             d.month, d.day, d.hour, d.minute, d.second);
    // Validity is tested first because the comparison goes through mktime, which turns an
    // impossible date into another one. The vehicle date carries no year, so the stored year
    // completes it. A difference of 51 s sets the clock, one of 50 s leaves it alone.
    if (isValidDate(image) && IMcmpSystemTime(get_year(), image)) {
        log_info(LOG_MODULE_INFO_MANAGER, "[%s]CLOCK Valid date received, sync system time now!", "local_rke_handle");
        setSystemTime(static_cast<int>(get_year()), d.month, d.day, d.hour, d.minute, d.second);
    }
}

}  // namespace

__attribute__((noinline)) void im_store_vehicle_section(update_request_action_t action, const up_all_t_tag& record)
{
    const Section* s = sectionOf(action);
    if (s == nullptr) {
        return;
    }
    uint8_t* image = imageBytes();
    // Only this section is copied; the rest of the record is ignored and the other sections of the
    // image keep their earlier data.
    memcpy(image + s->offset, reinterpret_cast<const uint8_t*>(&record) + s->offset, s->length);
    // The bit is removed from the image only, not from the caller's record: a features byte of
    // 0x05 is kept as 0x01.
    if (action == UR_CODING && !is_rcp_sku()) {
        image[kCodingFeatures] &= static_cast<uint8_t>(~kRemoteParkingFitted);
    } else if (action == UR_SWV) {
        // Sets bits 1 to 3, clears bit 0 and keeps the upper four bits: 0x51 becomes 0x5E.
        image[kClimaFirst] = static_cast<uint8_t>((image[kClimaFirst] | 0x0E) & ~0x01);
    } else if (action == UR_CLIMA) {
        // The image has room for one timer message, which the next one overwrites; the store keeps
        // the values per timer id. An id outside 4 to 7 gives null and leaves the store unchanged.
        ClimaTimerStoreEntry* entry = im_clima_timer_by_id(image[kClimaTimerId]);
        if (entry != nullptr) {
            entry->mask = image[kClimaWeekdays];
            entry->minute = image[kClimaMinute];
            entry->hour = image[kClimaHour];
            // Either of the two mask bits is enough: 0x10 and 0x20 both give 1, 0x40 gives 0.
            entry->active = (image[kClimaTimerState] & kClimaTimerActive) != 0 ? 1 : 0;
        }
    }
}

int rke_callback(update_request_action_t action, up_all_t_tag record)
{
    // Must run before the section is stored; afterwards the image would already hold the new data
    // and the change would be lost.
    const int changed = rkecmp(getInfoManager()->image, record, action);
    log_warn(LOG_MODULE_INFO_MANAGER, "[%s]RKE rkecmp action = %x, has_change = %d ", __func__, action, changed);

    im_store_vehicle_section(action, record);
    if (action == UR_CODING) {
        // The constant is an offset into the whole image, so the start of the section is
        // subtracted to index the coding array.
        set_lang_by_rke_value(record.coding[kCodingLanguage - offsetof(up_all_t_tag, coding)]);
    } else if (action == UR_VV) {
        const uint8_t* image = imageBytes();
        // The year is stored high byte first: 7 and 232 give 7 * 256 + 232 = 2024. The clock check
        // below uses what get_year() returns, not these bytes.
        set_year(static_cast<uint32_t>(image[kVvYearHigh]) * 256 + image[kVvYearLow]);
        IM_yearcmp(get_year());
    } else if (action == UR_HARD_KEY) {
        handleHardkeyEvent(&record.hard_key);
    }

    if (resetsConnectionPoll(action)) {
        log_info(LOG_MODULE_INFO_MANAGER, "[%s]RKE KeyInfoPage Incoming,action = %x,Reset connection status",
                 __func__, action);
        im_reset_connection_poll();
    }
    local_rke_handle(action);
    if ((action & UR_CBS) != 0) {
        save_cbs_subhero_alive_state();
    }
    g_rke_assistor.rke_log_hook(action, &record);
    if (changed != 0 && !is_duplicate_hardkey(action)) {
        add_event_notify(EC_RKE, action, reinterpret_cast<intptr_t>(&record));
    }
    return 0;
}

void local_rke_handle(update_request_action_t action)
{
    if ((action & UR_HARD_KEY) != 0 && !is_duplicate_hardkey(action)) {
        handleHardKey();
    }
    if ((action & UR_CL) != 0) {
        // Any status other than IM_IN_RANGE counts as not in range, including unknown. Out of
        // range, the update renews the time stamp; in range, it may set the clock instead.
        const bool inRange = im_connection_status() == IM_IN_RANGE;
        if (!inRange) {
            update_rke_timestamp();
            add_event_notify(EC_TIME_REFRESH, 0, 0);
        }
        if (statehandler_get_state() == kStateHandlerRun && inRange) {
            syncClockFromVehicle();
        }
    }
    // Reads the coding byte this same update has just stored, so the alarm data is requested only
    // for a vehicle that reports the alarm system.
    if ((action & UR_CODING) != 0 && (imageBytes()[kCodingFeatures] & kHasAlarmSystem) != 0) {
        request_info_update(UR_CL_DWA);
    }
    if ((action & UR_CONNECTION) != 0) {
        update_connection_status();
        check_connection_status_change();
        check_pending_request();
    }
    if ((action & UR_RCP_STATUS) != 0 && get_isRCPheroPage() != 0) {
        im_refresh_rcp_timeout();
    }
    if (need_update_ts(action) && (action & kTimeStampActions) != 0) {
        update_rke_timestamp();
        add_event_notify(EC_TIME_REFRESH, 0, 0);
    }
    update_receiving_data(action);
}

bool is_duplicate_hardkey(update_request_action_t action)
{
    if (action != UR_HARD_KEY) {
        return false;
    }
    const hard_key_t& current = getInfoManager()->image.hard_key;
    // A repeat needs both the repeat flag and the same content as the remembered record. Anything
    // else counts as new and replaces that record, so a call changes state and a later call for
    // the same message compares against the new record.
    if ((current.mode & HK_REPEAT) == 0 || hardkeycmp(&g_lastHardKey, &current) != 0) {
        g_lastHardKey = current;
        return false;
    }
    return true;
}

bool IM_yearcmp(uint32_t year)
{
    time_t now = keyroot::now();
    struct tm utc;
    gmtime_r(&now, &utc);
    if (static_cast<uint32_t>(utc.tm_year + 1900) != year) {
        // The wall-clock date and time stay; only the year changes.
        struct tm local;
        localtime_r(&now, &local);
        // setSystemTime takes calendar values, so the zero-based tm_mon is raised by one. The
        // fields come from localtime_r, although the year test above uses UTC.
        setSystemTime(static_cast<int>(year), local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                      local.tm_sec);
        // Read again so that the log line shows the clock after the change.
        now = keyroot::now();
        gmtime_r(&now, &utc);
        log_info(LOG_MODULE_INFO_MANAGER, "[%s]CLOCK System:%d %d/%d %d:%d:%d ", __func__, utc.tm_year + 1900,
                 utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec);
        return false;
    }
    log_info(LOG_MODULE_INFO_MANAGER, "[%s]CLOCK System:%d %d/%d %d:%d:%d ", __func__, utc.tm_year + 1900,
             utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec);
    return true;
}

bool IMcmpSystemTime(uint32_t year, const uint8_t* image)
{
    const time_t vehicle = im_vehicle_local_time(static_cast<int>(year), im_vehicle_date(image));
    const time_t now = keyroot::now();
    // Signed, so a vehicle clock that is behind gives a negative value; the return tests both
    // directions.
    const long diff = static_cast<long>(vehicle - now);
    log_info(LOG_MODULE_INFO_MANAGER, "[%s]CL time:%d  system time:%d  time diff:%d ", __func__,
             static_cast<int>(vehicle), static_cast<int>(now), static_cast<int>(diff));
    return diff > kClockTolerance || diff < -kClockTolerance;
}
