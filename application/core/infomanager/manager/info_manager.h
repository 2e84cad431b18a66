// The info manager: the one process-wide record through which keyapp knows
// the vehicle and the key. It holds the image of the last vehicle data, the
// key's local state, the climate-timer store, the event lists and the method
// slots through which the pages read data, register for events and send
// requests. Code outside the info manager reaches the image as
// getInfoManager()->image, the climate-timer store through
// im_clima_timer_by_id() and the slots by number (info_manager_slots.h);
// the record's memory layout is not a contract, the file of
// im_persistence.h is.
#pragma once

#include "rke_vehicle_type.h"
#include "vehicle_query_source.h"
#include "vehicle_update_record.h"

#include <stddef.h>
#include <stdint.h>

#include <atomic>
#include <mutex>

struct EventNotifyRegistration;
struct PendingEvent;

// A listener: called on the UI thread with (owner, event type, action,
// argument); the result is ignored.
typedef int (*event_notify_callback_t)(void* owner, uint32_t type, uint32_t action, intptr_t argument);

constexpr uint32_t IM_YEAR_MIN = 1980;
constexpr uint32_t IM_YEAR_MAX = 2106;
constexpr uint32_t IM_YEAR_FALLBACK = 2013;

// Connection status of the key.
constexpr int32_t IM_IN_RANGE = 1;
constexpr int32_t IM_OUT_OF_RANGE = 2;
constexpr int32_t IM_CONNECTION_UNKNOWN = -1;

constexpr int IM_SKU_SIZE = 32;
constexpr int IM_RAW_GETTER_FIRST = 238;
constexpr int IM_RAW_GETTER_LAST = 359;

struct InfoManager {
    // The vehicle data, written only on the MCU link's decode thread (and by
    // the restore before the link delivers). Readers on other threads take
    // no lock and accept a section that changes under them, so these stay
    // plain bytes; the one ThreadSanitizer suppression of the image's writer
    // says so to the race detector.
    up_all_t_tag image;
    std::atomic<uint32_t> year;
    // Set by the pages and the lifecycle, saved by the lifecycle: relaxed
    // atomic accesses (__atomic builtins) on a plain byte the queries share.
    uint8_t cancel_settime_flag;
    uint8_t key_critical_state;  // under critical_mutex
    std::atomic<uint8_t> temperature_show;
    std::atomic<uint8_t> temperature_resume;
    std::atomic<uint8_t> temperature_sixty_shown;
    std::atomic<uint8_t> temperature_fifty_shown;
    std::atomic<uint8_t> batterylow_shown;
    std::atomic<uint8_t> precondition_shown;
    std::atomic<uint8_t> rcp_hero_state;
    EventNotifyRegistration* listeners;  // under registration_mutex
    // Recursive: a listener may register or unregister from inside its own
    // delivery, which holds this mutex.
    std::recursive_mutex registration_mutex;
    std::mutex critical_mutex;
    PendingEvent* pending;  // under pending_mutex
    std::mutex pending_mutex;
    uint32_t reserved_word_1;
    uint32_t reserved_word_2;
    std::atomic<uint32_t> last_update_time;  // seconds since 1970
    // Shared with the vehicle-data queries, which read it as a plain word;
    // the info manager reads and writes it with relaxed atomic accesses
    // (im_connection_status, im_set_connection_status).
    int32_t connection_status;
    std::atomic<uint8_t> delivery_paused;
    // Set while a delivery that used up its share of a UI-thread pass has
    // posted its continuation: other dispatcher runs leave the list to it.
    std::atomic<uint8_t> delivery_continues;
    char sku[IM_SKU_SIZE];  // NUL-terminated, empty until first read; under the SKU lock

    // Method slots 137 to 224.
    void (*cancel_settime)();                                   // 137
    int (*get_current_time_str)(char* buffer, size_t size);     // 138
    const char* (*get_date_format)();                           // 139
    const char* (*get_time_format)();                           // 140
    bool (*is_12hr_time_format)();                              // 141
    int (*get_coding_unit_b9)();                                // 142
    int (*get_distance_unit)();                                 // 143
    int (*isInRange)(...);                                      // 144
    int (*getBattCapacity)();                                   // 145
    int (*getBattSoh)();                                        // 146
    int (*getBattCharging)();                                   // 147
    bool (*isWirelessCharging)();                               // 148
    bool (*isUsbCharging)();                                    // 149
    bool (*isSupportWirelessRealSuspend)();                     // 150
    uint32_t (*get_year)();                                     // 151
    void (*set_year)(uint32_t year);                            // 152
    void (*im_reserved_hook_1)();                               // 153
    void (*im_reserved_hook_2)();                               // 154
    void (*im_reserved_hook_3)();                               // 155
    void (*im_reserved_hook_4)();                               // 156
    const char* (*getLanguageStr)();                            // 157
    unsigned int (*getLanguageID)();                            // 158
    void (*requestRkeUpdate)(update_request_action_t mask);     // 159
    void (*request_update)(uint32_t mask);                      // 160
    int (*register_event_notify)(void* owner, uint32_t types, uint32_t actions,
                                 event_notify_callback_t callback);  // 161
    int (*unregister_event_notify)(void* owner, uint32_t types, uint32_t actions,
                                   event_notify_callback_t callback);  // 162
    void (*pause_event_delivery)();                             // 163
    void (*resume_event_delivery)();                            // 164
    const RkeVehicleType* (*get_current_vehicle_type)();        // 165
    int (*save_infoMgr_data)();                                 // 166
    void (*boot_request)();                                     // 167
    int (*get_last_update_str)(char* buffer, size_t size);      // 168
    void (*notify_clock_events)();                              // 169
    int (*get_connection_status)();                             // 170
    uint8_t (*is_receiving_data)();                             // 171
    bool (*is_electric_only)();                                 // 172
    void (*reset_connection_status)();                          // 173
    uint8_t (*is_cbs_setup_done)();                             // 174
    void (*set_cbs_setup_done)(uint8_t value);                  // 175
    int (*get_cbs_subhero_num)();                               // 176
    uint8_t (*is_cbs_subhero_alive)(int id);                    // 177
    void (*acquire_cbs_lock)();                                 // 178
    void (*release_cbs_lock)();                                 // 179
    bool (*is_us_region)();                                     // 180
    uint8_t (*get_temperature_show_state)();                    // 181
    void (*set_temperature_show_state)(uint8_t value);          // 182
    uint8_t (*get_temperature_resume_flag)();                   // 183
    void (*set_temperature_resume_flag)(uint8_t value);         // 184
    uint8_t (*get_temperature_sixty_show_state)();              // 185
    void (*set_temperature_sixty_show_state)(uint8_t value);    // 186
    uint8_t (*get_temperature_fifty_show_state)();              // 187
    void (*set_temperature_fifty_show_state)(uint8_t value);    // 188
    uint8_t (*get_batterylow_show_state)();                     // 189
    void (*set_batterylow_show_state)(uint8_t value);           // 190
    uint8_t (*get_precondition_show_state)();                   // 191
    void (*set_precondition_show_state)(uint8_t value);         // 192
    uint8_t (*get_rcp_hero_state)();                            // 193
    void (*set_rcp_hero_state)(uint8_t value);                  // 194
    uint32_t (*rke_get_lock_status)();                          // 195
    uint32_t (*rke_is_door_flaps_locked)();                     // 196
    uint32_t (*rke_is_door_locked)();                           // 197
    uint32_t (*rke_is_window_locked)();                         // 198
    uint32_t (*rke_is_left_window_locked)();                    // 199
    uint32_t (*rke_is_right_window_locked)();                   // 200
    uint32_t (*rke_is_sunroof_locked)();                        // 201
    uint32_t (*rke_is_vehicle_locked)();                        // 202
    uint32_t (*rke_is_center_locked)();                         // 203
    uint32_t (*rke_is_trunk_locked)();                          // 204
    uint32_t (*rke_is_hood_locked)();                           // 205
    uint32_t (*rke_get_max_fuel_level)();                       // 206
    float (*rke_get_range)();                                   // 207
    float (*rke_get_range_electric)();                          // 208
    uint32_t (*rke_get_fuel_level)();                           // 209
    uint32_t (*rke_get_range_word)();                           // 210
    double (*rke_get_soc_hvs)();                                // 211
    uint32_t (*rke_get_clima_status)();                         // 212
    uint32_t (*rke_get_clima_status_flag)();                    // 213
    float (*rke_get_cbs_distance)(int id);                      // 214
    uint32_t (*rke_is_cbs_distance_negative)(int id);           // 215
    uint32_t (*rke_is_cbs_value_192)(int id);                   // 216
    uint32_t (*rke_get_cbs_unit_scale)(int id);                 // 217
    uint32_t (*rke_get_cbs_due_year)(int id);                   // 218
    uint32_t (*rke_get_cbs_due_month)(int id);                  // 219
    uint32_t (*rke_get_cbs_flag_bit7)(int id);                  // 220
    uint32_t (*rke_get_cbs_flag_bit6)(int id);                  // 221
    uint32_t (*rke_get_cbs_kind)(int id);                       // 222
    uint32_t (*rke_get_cbs_status)(int id);                     // 223
    uint32_t (*rke_get_cbs_total_status)();                     // 224

    // The climate-timer store: entries 0 to 3 for the vehicle's timer ids 4
    // to 7; written with the image on the decode thread.
    ClimaTimerStoreEntry clima_store[CLIMA_TIMER_STORE_ENTRIES];

    // Method slots 238 to 366: one raw getter per image field (238 to 359),
    // the indexed getters, the last raw getter, the battery current and the
    // key critical state.
    uint32_t (*raw_getter[IM_RAW_GETTER_LAST - IM_RAW_GETTER_FIRST + 1])();  // 238 .. 359
    uint32_t (*get_msg30_pair_first)(int i);                    // 360
    uint32_t (*get_msg30_pair_second)(int i);                   // 361
    uint32_t (*get_cbs_cbs_header_xx)(int xx);                  // 362
    uint32_t (*get_cbs_cbs_detail_xx_byte_yy)(int xx, int yy);  // 363
    uint32_t (*get_msgCA_bit0)();                               // 364
    int (*getBattCurrent)();                                    // 365
    uint8_t (*get_key_critical_state)();                        // 366
};

// The record; valid from program start (all zero), usable once
// initInfoManager has run. The vehicle-data queries read its image, store,
// connection status and cancel-settime flag from the first call on.
InfoManager* getInfoManager();

// The climate-timer store entry of a vehicle timer id (4 to 7), or null.
ClimaTimerStoreEntry* im_clima_timer_by_id(int timerId);

int32_t im_connection_status();
void im_set_connection_status(int32_t status);
