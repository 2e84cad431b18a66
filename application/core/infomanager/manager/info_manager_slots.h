// The info manager's method slots by number. Every caller names a slot by
// its number; the map below turns the number into the record's member at
// compile time, so each slot keeps its own signature and a number that is
// not a slot (below 137, 225 to 237, above 366) does not compile:
//
//     im_slot<144>(getInfoManager())()          // isInRange
//     im_slot<214>(getInfoManager())(17)        // rke_get_cbs_distance
#pragma once

#include "info_manager.h"

#include <type_traits>

// The primary template is only declared, so ImSlot<230> is an incomplete type and any use of its
// members stops the build. Enable lets a partial specialisation cover a whole range of numbers:
// where its enable_if condition is false, that specialisation drops out and this declaration is
// chosen.
template <int N, typename Enable = void>
struct ImSlot;  // no definition: not a slot

// Expands to a full specialisation for one number. of returns auto&, which keeps the member's
// exact function pointer type and lets the slot be assigned as well as called. Listing a number
// twice is a redefinition error.
#define IM_SLOT(number, member)                                               \
    template <>                                                               \
    struct ImSlot<number> {                                                   \
        static constexpr const char* name = #member;                          \
        static constexpr auto& of(InfoManager& im) { return im.member; }      \
    }

// Members of InfoManager can be moved without touching these lines, but a changed number redirects
// its callers. The compiler does not notice two swapped members of the same signature: exchanging
// 195 and 196 would still build, as both take nothing and return uint32_t.
IM_SLOT(137, cancel_settime);
IM_SLOT(138, get_current_time_str);
IM_SLOT(139, get_date_format);
IM_SLOT(140, get_time_format);
IM_SLOT(141, is_12hr_time_format);
IM_SLOT(142, get_coding_unit_b9);
IM_SLOT(143, get_distance_unit);
// The member is declared with (...), so a call may pass any arguments and the compiler does not
// check them against a parameter list.
IM_SLOT(144, isInRange);
IM_SLOT(145, getBattCapacity);
IM_SLOT(146, getBattSoh);
IM_SLOT(147, getBattCharging);
IM_SLOT(148, isWirelessCharging);
IM_SLOT(149, isUsbCharging);
IM_SLOT(150, isSupportWirelessRealSuspend);
IM_SLOT(151, get_year);
IM_SLOT(152, set_year);
IM_SLOT(153, im_reserved_hook_1);
IM_SLOT(154, im_reserved_hook_2);
IM_SLOT(155, im_reserved_hook_3);
IM_SLOT(156, im_reserved_hook_4);
IM_SLOT(157, getLanguageStr);
IM_SLOT(158, getLanguageID);
IM_SLOT(159, requestRkeUpdate);
IM_SLOT(160, request_update);
IM_SLOT(161, register_event_notify);
IM_SLOT(162, unregister_event_notify);
IM_SLOT(163, pause_event_delivery);
IM_SLOT(164, resume_event_delivery);
IM_SLOT(165, get_current_vehicle_type);
IM_SLOT(166, save_infoMgr_data);
IM_SLOT(167, boot_request);
IM_SLOT(168, get_last_update_str);
IM_SLOT(169, notify_clock_events);
IM_SLOT(170, get_connection_status);
IM_SLOT(171, is_receiving_data);
IM_SLOT(172, is_electric_only);
IM_SLOT(173, reset_connection_status);
IM_SLOT(174, is_cbs_setup_done);
IM_SLOT(175, set_cbs_setup_done);
IM_SLOT(176, get_cbs_subhero_num);
IM_SLOT(177, is_cbs_subhero_alive);
IM_SLOT(178, acquire_cbs_lock);
IM_SLOT(179, release_cbs_lock);
IM_SLOT(180, is_us_region);
IM_SLOT(181, get_temperature_show_state);
IM_SLOT(182, set_temperature_show_state);
IM_SLOT(183, get_temperature_resume_flag);
IM_SLOT(184, set_temperature_resume_flag);
IM_SLOT(185, get_temperature_sixty_show_state);
IM_SLOT(186, set_temperature_sixty_show_state);
IM_SLOT(187, get_temperature_fifty_show_state);
IM_SLOT(188, set_temperature_fifty_show_state);
IM_SLOT(189, get_batterylow_show_state);
IM_SLOT(190, set_batterylow_show_state);
IM_SLOT(191, get_precondition_show_state);
IM_SLOT(192, set_precondition_show_state);
IM_SLOT(193, get_rcp_hero_state);
IM_SLOT(194, set_rcp_hero_state);
IM_SLOT(195, rke_get_lock_status);
IM_SLOT(196, rke_is_door_flaps_locked);
IM_SLOT(197, rke_is_door_locked);
IM_SLOT(198, rke_is_window_locked);
IM_SLOT(199, rke_is_left_window_locked);
IM_SLOT(200, rke_is_right_window_locked);
IM_SLOT(201, rke_is_sunroof_locked);
IM_SLOT(202, rke_is_vehicle_locked);
IM_SLOT(203, rke_is_center_locked);
IM_SLOT(204, rke_is_trunk_locked);
IM_SLOT(205, rke_is_hood_locked);
IM_SLOT(206, rke_get_max_fuel_level);
IM_SLOT(207, rke_get_range);
IM_SLOT(208, rke_get_range_electric);
IM_SLOT(209, rke_get_fuel_level);
IM_SLOT(210, rke_get_range_word);
IM_SLOT(211, rke_get_soc_hvs);
IM_SLOT(212, rke_get_clima_status);
IM_SLOT(213, rke_get_clima_status_flag);
IM_SLOT(214, rke_get_cbs_distance);
IM_SLOT(215, rke_is_cbs_distance_negative);
IM_SLOT(216, rke_is_cbs_value_192);
IM_SLOT(217, rke_get_cbs_unit_scale);
IM_SLOT(218, rke_get_cbs_due_year);
IM_SLOT(219, rke_get_cbs_due_month);
IM_SLOT(220, rke_get_cbs_flag_bit7);
IM_SLOT(221, rke_get_cbs_flag_bit6);
IM_SLOT(222, rke_get_cbs_kind);
IM_SLOT(223, rke_get_cbs_status);
IM_SLOT(224, rke_get_cbs_total_status);
// The numbers jump from 224 to 360 because 238 to 359 are covered by the partial specialisation
// below.
IM_SLOT(360, get_msg30_pair_first);
IM_SLOT(361, get_msg30_pair_second);
IM_SLOT(362, get_cbs_cbs_header_xx);
IM_SLOT(363, get_cbs_cbs_detail_xx_byte_yy);
IM_SLOT(364, get_msgCA_bit0);
IM_SLOT(365, getBattCurrent);
IM_SLOT(366, get_key_critical_state);

#undef IM_SLOT

// The raw getters 238 to 359 share one signature and sit in one array.
template <int N>
struct ImSlot<N, typename std::enable_if<(N >= IM_RAW_GETTER_FIRST && N <= IM_RAW_GETTER_LAST)>::type> {
    static constexpr const char* name = "raw getter";
    static constexpr auto& of(InfoManager& im) { return im.raw_getter[N - IM_RAW_GETTER_FIRST]; }
};

// The function pointer of slot N in the record, as an lvalue.
template <int N>
constexpr auto& im_slot(InfoManager* im)
{
    // Dereferences im, so it must point to a record. The result is a reference into it:
    // im_slot<151>(im)() calls the slot, and assigning to im_slot<151>(im) replaces it. For a raw
    // getter the number becomes an array index, so 240 gives raw_getter[2].
    return ImSlot<N>::of(*im);
}

// The two bounds do not enclose an unbroken range, so a loop between them has to ask im_is_slot to
// skip 225 to 237.
constexpr int IM_SLOT_FIRST = 137;
constexpr int IM_SLOT_LAST = 366;

// True for the numbers that are slots.
constexpr bool im_is_slot(int n)
{
    // Works for numbers known only at run time, which im_slot cannot take. The ranges are written
    // out separately from the map, so a new slot number has to be added here as well: 224 and 238
    // give true, 225 gives false.
    return (n >= 137 && n <= 224) || (n >= 238 && n <= 366);
}
