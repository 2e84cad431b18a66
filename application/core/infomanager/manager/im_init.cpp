/*
 * Brings the info manager up in a fixed order: the saved record first, then the run-time flags,
 * the method slots, the vehicle-data callback, the timer for the checks and finally the language.
 * Other code reaches the manager's functions through the numbered slots of the one shared
 * InfoManager record, so the fill functions connect each number to its function. The order matters
 * because later steps use what earlier ones left in the record. An atomic flag lets the sequence
 * run once per process.
 */
#include "im_init.h"

#include "devctrl.h"
#include "im_cbs_store.h"
#include "im_checks.h"
#include "im_clock.h"
#include "im_connection.h"
#include "im_events.h"
#include "im_formats.h"
#include "im_key_state.h"
#include "im_language.h"
#include "im_persistence.h"
#include "im_request_table.h"
#include "im_sku.h"
#include "im_update_callback.h"
#include "info_manager_slots.h"
#include "vehicle_queries.h"
#include "vehicle_raw_getters.h"

#include "key_input.h"
#include "logging.h"
#include "qas_message.h"

#include <atomic>

namespace {

constexpr size_t kCodingLanguage = 10;

// Set on entry to initInfoManager, not at its end, so a second caller arriving during the bring-up
// also returns at once.
std::atomic<bool> g_initialised{false};

// Sets the state that belongs to one run. None of these fields is in the saved file, so running
// after the restore loses nothing that was restored.
void resetLocalState(InfoManager& im)
{
    im.temperature_show = 0;
    im.temperature_resume = 0;
    im.temperature_sixty_shown = 0;
    im.temperature_fifty_shown = 0;
    im.batterylow_shown = 0;
    // The one flag here that starts at 1: get_precondition_show_state answers 1 until a setter
    // stores something else.
    im.precondition_shown = 1;
    im.rcp_hero_state = 0;
    // Empties the cached text under its own lock, so the next get_sku_id reads the device
    // attribute again instead of using an old copy.
    im_clear_sku();
    im.delivery_paused = 0;
    im.delivery_continues = 0;
}

}  // namespace

// Takes no action on the key: it logs at debug level and returns 0 for every key and event.
int infoManagerKeyEventCallback(Key key, Event event)
{
    log_debug(LOG_MODULE_KEY_MANAGER, "[%s] key %d event %d", __func__, static_cast<int>(key),
              static_cast<int>(event));
    return 0;
}

// The number in each line is the slot that callers use, so number and function must stay paired;
// for example 138 to 143 are also noted beside the declarations in im_formats.h. The order of the
// lines has no effect, since each writes its own slot.
void im_fill_slots_137_to_224()
{
    InfoManager* im = getInfoManager();
    im_slot<137>(im) = cancel_settime;
    im_slot<138>(im) = get_current_time_str;
    im_slot<139>(im) = get_date_format;
    im_slot<140>(im) = get_time_format;
    im_slot<141>(im) = is_12hr_time_format;
    im_slot<142>(im) = get_coding_unit_b9;
    im_slot<143>(im) = get_distance_unit;
    im_slot<144>(im) = isInRange;
    im_slot<145>(im) = getBattCapacity;
    im_slot<146>(im) = getBattSoh;
    im_slot<147>(im) = getBattCharging;
    im_slot<148>(im) = isWirelessCharging;
    // Empty functions, so that a call through slots 153 to 156 has a target and does nothing.
    im_slot<149>(im) = isUsbCharging;
    im_slot<150>(im) = isSupportWirelessRealSuspend;
    im_slot<151>(im) = get_year;
    im_slot<152>(im) = set_year;
    im_slot<153>(im) = im_reserved_hook_1;
    im_slot<154>(im) = im_reserved_hook_2;
    im_slot<155>(im) = im_reserved_hook_3;
    im_slot<156>(im) = im_reserved_hook_4;
    im_slot<157>(im) = getLanguageStr;
    im_slot<158>(im) = getLanguageID;
    im_slot<159>(im) = requestRkeUpdate;
    im_slot<160>(im) = request_update;
    im_slot<161>(im) = register_event_notify;
    im_slot<162>(im) = unregister_event_notify;
    im_slot<163>(im) = pause_event_delivery;
    im_slot<164>(im) = resume_event_delivery;
    im_slot<165>(im) = get_current_vehicle_type;
    im_slot<166>(im) = save_infoMgr_data;
    im_slot<167>(im) = boot_request;
    im_slot<168>(im) = get_last_update_str;
    im_slot<169>(im) = notify_clock_events;
    im_slot<170>(im) = get_connection_status;
    im_slot<171>(im) = is_receiving_data;
    im_slot<172>(im) = is_electric_only;
    im_slot<173>(im) = reset_connection_status;
    im_slot<174>(im) = is_cbs_setup_done;
    im_slot<175>(im) = set_cbs_setup_done;
    im_slot<176>(im) = get_cbs_subhero_num;
    im_slot<177>(im) = is_cbs_subhero_alive;
    im_slot<178>(im) = acquire_cbs_lock;
    im_slot<179>(im) = release_cbs_lock;
    im_slot<180>(im) = is_us_region;
    // Slots 181 and 182 are not a getter and setter of one value: 181 works its answer out from
    // the sixty and fifty flags, while 182 writes temperature_show.
    im_slot<181>(im) = get_temperature_show_state;
    im_slot<182>(im) = set_temperature_show_state;
    im_slot<183>(im) = get_temperature_resume_flag;
    im_slot<184>(im) = set_temperature_resume_flag;
    im_slot<185>(im) = get_temperature_sixty_show_state;
    im_slot<186>(im) = set_temperature_sixty_show_state;
    im_slot<187>(im) = get_temperature_fifty_show_state;
    im_slot<188>(im) = set_temperature_fifty_show_state;
    im_slot<189>(im) = get_batterylow_show_state;
    im_slot<190>(im) = set_batterylow_show_state;
    im_slot<191>(im) = get_precondition_show_state;
    im_slot<192>(im) = set_precondition_show_state;
    im_slot<193>(im) = get_rcp_hero_state;
    im_slot<194>(im) = set_rcp_hero_state;
    im_slot<195>(im) = rke_get_lock_status;
    im_slot<196>(im) = rke_is_door_flaps_locked;
    im_slot<197>(im) = rke_is_door_locked;
    im_slot<198>(im) = rke_is_window_locked;
    im_slot<199>(im) = rke_is_left_window_locked;
    im_slot<200>(im) = rke_is_right_window_locked;
    im_slot<201>(im) = rke_is_sunroof_locked;
    im_slot<202>(im) = rke_is_vehicle_locked;
    im_slot<203>(im) = rke_is_center_locked;
    im_slot<204>(im) = rke_is_trunk_locked;
    im_slot<205>(im) = rke_is_hood_locked;
    im_slot<206>(im) = rke_get_max_fuel_level;
    im_slot<207>(im) = rke_get_range;
    im_slot<208>(im) = rke_get_range_electric;
    im_slot<209>(im) = rke_get_fuel_level;
    im_slot<210>(im) = rke_get_range_word;
    im_slot<211>(im) = rke_get_soc_hvs;
    im_slot<212>(im) = rke_get_clima_status;
    im_slot<213>(im) = rke_get_clima_status_flag;
    im_slot<214>(im) = rke_get_cbs_distance;
    im_slot<215>(im) = rke_is_cbs_distance_negative;
    im_slot<216>(im) = rke_is_cbs_value_192;
    im_slot<217>(im) = rke_get_cbs_unit_scale;
    im_slot<218>(im) = rke_get_cbs_due_year;
    im_slot<219>(im) = rke_get_cbs_due_month;
    im_slot<220>(im) = rke_get_cbs_flag_bit7;
    im_slot<221>(im) = rke_get_cbs_flag_bit6;
    im_slot<222>(im) = rke_get_cbs_kind;
    im_slot<223>(im) = rke_get_cbs_status;
    im_slot<224>(im) = rke_get_cbs_total_status;
}

// Fills the raw getters by number in a loop, then sets slots 360 to 366 one by one, because most
// of those have named functions of their own.
void im_fill_slots_238_to_366()
{
    InfoManager* im = getInfoManager();
    for (int slot = IM_RAW_GETTER_FIRST; slot <= IM_RAW_GETTER_LAST; ++slot) {
        // The array starts at the first raw getter, so the slot number is shifted down:
        // IM_RAW_GETTER_FIRST goes to index 0, the next slot to index 1.
        im->raw_getter[slot - IM_RAW_GETTER_FIRST] = vehicle_raw_getter(slot);
        // A number without a query leaves a null slot and an error in the log; the loop still
        // fills the rest.
        if (im->raw_getter[slot - IM_RAW_GETTER_FIRST] == nullptr) {
            log_error(LOG_MODULE_INFO_MANAGER, "[%s]no query for slot %d", __func__, slot);
        }
    }
    im_slot<360>(im) = get_msg30_pair_first;
    im_slot<361>(im) = get_msg30_pair_second;
    im_slot<362>(im) = get_cbs_cbs_header_xx;
    im_slot<363>(im) = get_cbs_cbs_detail_xx_byte_yy;
    im_slot<364>(im) = vehicle_raw_getter(364);
    im_slot<365>(im) = getBattCurrent;
    im_slot<366>(im) = get_key_critical_state;
}

// Returns 0 both after a full bring-up and when it was already started, so the result does not
// tell the two apart.
int initInfoManager()
{
    if (g_initialised.exchange(true)) {
        log_warn(LOG_MODULE_INFO_MANAGER, "[%s]info manager already initialised", __func__);
        return 0;
    }
    InfoManager& im = *getInfoManager();
    log_info(LOG_MODULE_INFO_MANAGER, "[%s]init infomanager", __func__);
    // Must come before the vehicle-data callback is registered: without a usable saved record, or
    // on a cold boot, this zeroes the image, and later it would wipe data that had already
    // arrived. It also enables saving, which save_infoMgr_data refuses until then.
    restore_infoMgr_data();
    addKeyEventCallback(infoManagerKeyEventCallback);
    resetLocalState(im);
    im_fill_slots_137_to_224();
    // From here vehicle data may come in, so the restored record and slots 137 to 224 are already
    // in place.
    set_rke_callback(rke_callback);
    devctrl_setup_WLC();
    boot_action();
    // The checks look at the connection status and the request rows, so the restore has to have
    // set the status by now.
    start_checker_timer();
    // Uses the image byte from the restored record, so the UI can have the vehicle's language
    // before new data arrive. After a reset this byte is 0, and set_lang_by_rke_value decides
    // whether that id is usable or the default applies.
    set_lang_by_rke_value(reinterpret_cast<const uint8_t*>(&im.image)[kCodingLanguage]);
    im_fill_slots_238_to_366();
    clear_key_critical_state();
    return 0;
}
