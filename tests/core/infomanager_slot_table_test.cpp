// After initInfoManager every slot number reaches the operation of its
// name: called by number on a prepared image, each gives what a direct call
// gives (or, for the operations that change state, is that very function).
#include "infomanager_link_fixture.h"

#include "im_cbs_store.h"
#include "im_clock.h"
#include "im_connection.h"
#include "im_events.h"
#include "im_formats.h"
#include "im_init.h"
#include "im_key_state.h"
#include "im_language.h"
#include "im_persistence.h"
#include "im_request_table.h"
#include "im_sku.h"
#include "im_checks.h"
#include "info_manager_slots.h"
#include "vehicle_queries.h"
#include "vehicle_raw_getters.h"

#include <sstream>

namespace {

using namespace imtest;
using Bytes = std::vector<uint8_t>;

// The show overloads turn results into text, so sameCall can compare numbers, strings and vehicle
// types with one expression. This one takes whatever has no overload of its own.
template <typename T>
std::string show(T value)
{
    std::ostringstream s;
    s << value;
    return s.str();
}

// Compares strings by content and not by address. The quotes keep a string that reads null apart
// from a null pointer, which must not be streamed.
std::string show(const char* text)
{
    return text != nullptr ? std::string("\"") + text + "\"" : "null";
}

// Tells vehicle types apart by their code, which also makes a failure readable where an address
// would not.
std::string show(const RkeVehicleType* t)
{
    return t != nullptr ? "vehicle type " + std::to_string(t->code) : "null";
}

// Calls the operation directly and through slot N with the same arguments and compares the
// results. Use it for operations that just read, since both calls run: one that changed state
// could give the second call a different answer.
template <int N, typename F, typename... A>
void sameCall(F direct, A... args)
{
    auto viaSlot = im_slot<N>(getInfoManager());
    // A fatal check leaves this helper at once, so an unfilled slot is reported and not called.
    ASSERT_NE(nullptr, viaSlot) << "slot " << N;
    EXPECT_EQ(show(direct(args...)), show(viaSlot(args...))) << "slot " << N << " " << ImSlot<N>::name;
}

// Compares the function pointers without calling them, for operations such as saving, locking or
// setting a state, where a call would disturb the slots checked after it.
template <int N, typename F>
void sameFunction(F direct)
{
    EXPECT_EQ(direct, im_slot<N>(getInfoManager())) << "slot " << N << " " << ImSlot<N>::name;
}

// Expands to one sameCall for each number in the sequence, in rising order. N counts from 0, so N
// = 2 checks the slot two after IM_RAW_GETTER_FIRST against the getter of that same number.
template <int... N>
void sameRawGetters(std::integer_sequence<int, N...>)
{
    (sameCall<IM_RAW_GETTER_FIRST + N>(vehicle_raw_getter(IM_RAW_GETTER_FIRST + N)), ...);
}

void prepareImage()
{
    // Gives neighbouring bytes different values, so a slot that reads the wrong byte is likely to
    // show: byte 0 is 11, byte 1 is 48, and byte 7 is 270, which wraps to 14. As 37 is odd, a
    // value comes back only after 256 bytes.
    for (size_t i = 0; i < sizeof(up_all_t_tag); ++i) {
        image()[i] = static_cast<uint8_t>(i * 37 + 11);
    }
    // The bytes set from here on replace the pattern where a getter needs a meaningful value to
    // give a telling result.
    image()[8] = 0x03;   // date format id 3
    image()[9] = 0x9D;   // 12-hour clock, unit code 2
    image()[11] = 0x81;  // miles, alarm system
    image()[42] = 55;
    // Puts an id into the second byte of each entry, so that lookups by id have something to find.
    // The modulo starts again at the first id after nine entries.
    for (int e = 0; e < CBS_ENTRY_COUNT; ++e) {
        getInfoManager()->image.cbs[CBS_HEAD_SIZE + e * CBS_ENTRY_SIZE + 1] = static_cast<uint8_t>(cbs_id_array[e % 9]);
    }
    *im_clima_timer_by_id(5) = ClimaTimerStoreEntry{0x15, 0x1234, 0x0B, 1};
    // Three different values, so that slots swapped between these states would give different
    // results.
    set_precondition_show_state(3);
    set_rcp_hero_state(4);
    set_temperature_fifty_show_state(1);
    // Comes after the ids are in place, because it records the state of the entries as they are
    // now.
    save_cbs_subhero_alive_state();
}

using SlotTable = LinkScenario;

TEST_F(SlotTable, EverySlotNumberReachesTheOperationOfItsName)
{
    run([&](keytest::InfoManagerRig&) {
        // Fills the slot table, so it has to run before the first lookup. The image is prepared
        // after it, so that nothing the start-up does to the record can replace the pattern.
        ASSERT_EQ(0, initInfoManager());
        prepareImage();
        sameFunction<137>(cancel_settime);
        char a[64] = {}, b[64] = {};
        // The text goes into the caller's buffer, so the return values and the two buffers are
        // compared separately. sameCall would compare just the return values. Slot 168 is handled
        // the same way.
        EXPECT_EQ(get_current_time_str(a, sizeof a), im_slot<138>(getInfoManager())(b, sizeof b));
        EXPECT_STREQ(a, b);
        sameCall<139>(get_date_format);
        sameCall<140>(get_time_format);
        sameCall<141>(is_12hr_time_format);
        sameCall<142>(get_coding_unit_b9);
        sameCall<143>(get_distance_unit);
        sameFunction<144>(isInRange);
        sameCall<145>(getBattCapacity);
        sameCall<146>(getBattSoh);
        sameCall<147>(getBattCharging);
        sameCall<148>(isWirelessCharging);
        sameCall<149>(isUsbCharging);
        sameCall<150>(isSupportWirelessRealSuspend);
        sameCall<151>(get_year);
        sameFunction<152>(set_year);
        sameFunction<153>(im_reserved_hook_1);
        sameFunction<154>(im_reserved_hook_2);
        sameFunction<155>(im_reserved_hook_3);
        sameFunction<156>(im_reserved_hook_4);
        sameCall<157>(getLanguageStr);
        sameCall<158>(getLanguageID);
        sameFunction<159>(requestRkeUpdate);
        sameFunction<160>(request_update);
        sameFunction<161>(register_event_notify);
        sameFunction<162>(unregister_event_notify);
        sameFunction<163>(pause_event_delivery);
        sameFunction<164>(resume_event_delivery);
        sameCall<165>(get_current_vehicle_type);
        sameFunction<166>(save_infoMgr_data);
        sameFunction<167>(boot_request);
        EXPECT_EQ(get_last_update_str(a, sizeof a), im_slot<168>(getInfoManager())(b, sizeof b));
        EXPECT_STREQ(a, b);
        sameFunction<169>(notify_clock_events);
        sameCall<170>(get_connection_status);
        sameCall<171>(is_receiving_data);
        sameCall<172>(is_electric_only);
        sameFunction<173>(reset_connection_status);
        sameCall<174>(is_cbs_setup_done);
        sameFunction<175>(set_cbs_setup_done);
        sameCall<176>(get_cbs_subhero_num);
        // Several ids, because a single one would not show whether the slot passes its argument
        // on.
        for (int id : {1, 17, 32, 100, 4}) {
            sameCall<177>(is_cbs_subhero_alive, id);
        }
        sameFunction<178>(acquire_cbs_lock);
        sameFunction<179>(release_cbs_lock);
        sameCall<180>(is_us_region);
        sameCall<181>(get_temperature_show_state);
        sameFunction<182>(set_temperature_show_state);
        sameCall<183>(get_temperature_resume_flag);
        sameFunction<184>(set_temperature_resume_flag);
        sameCall<185>(get_temperature_sixty_show_state);
        sameFunction<186>(set_temperature_sixty_show_state);
        sameCall<187>(get_temperature_fifty_show_state);
        sameFunction<188>(set_temperature_fifty_show_state);
        sameCall<189>(get_batterylow_show_state);
        sameFunction<190>(set_batterylow_show_state);
        sameCall<191>(get_precondition_show_state);
        sameFunction<192>(set_precondition_show_state);
        sameCall<193>(get_rcp_hero_state);
        sameFunction<194>(set_rcp_hero_state);
        sameCall<195>(rke_get_lock_status);
        sameCall<196>(rke_is_door_flaps_locked);
        sameCall<197>(rke_is_door_locked);
        sameCall<198>(rke_is_window_locked);
        sameCall<199>(rke_is_left_window_locked);
        sameCall<200>(rke_is_right_window_locked);
        sameCall<201>(rke_is_sunroof_locked);
        sameCall<202>(rke_is_vehicle_locked);
        sameCall<203>(rke_is_center_locked);
        sameCall<204>(rke_is_trunk_locked);
        sameCall<205>(rke_is_hood_locked);
        sameCall<206>(rke_get_max_fuel_level);
        sameCall<207>(rke_get_range);
        sameCall<208>(rke_get_range_electric);
        sameCall<209>(rke_get_fuel_level);
        sameCall<210>(rke_get_range_word);
        sameCall<211>(rke_get_soc_hvs);
        sameCall<212>(rke_get_clima_status);
        sameCall<213>(rke_get_clima_status_flag);
        // The same ids run through all ten entry getters, so two of these slots exchanged by
        // mistake have several chances to differ.
        for (int id : {1, 17, 3, 32, 100}) {
            sameCall<214>(rke_get_cbs_distance, id);
            sameCall<215>(rke_is_cbs_distance_negative, id);
            sameCall<216>(rke_is_cbs_value_192, id);
            sameCall<217>(rke_get_cbs_unit_scale, id);
            sameCall<218>(rke_get_cbs_due_year, id);
            sameCall<219>(rke_get_cbs_due_month, id);
            sameCall<220>(rke_get_cbs_flag_bit7, id);
            sameCall<221>(rke_get_cbs_flag_bit6, id);
            sameCall<222>(rke_get_cbs_kind, id);
            sameCall<223>(rke_get_cbs_status, id);
        }
        sameCall<224>(rke_get_cbs_total_status);
        // The + 1 includes the last getter: a run from 10 to 12 would need a sequence of 3.
        sameRawGetters(std::make_integer_sequence<int, IM_RAW_GETTER_LAST - IM_RAW_GETTER_FIRST + 1>{});
        for (int i : {0, 1, 5, 10, 11}) {
            sameCall<360>(get_msg30_pair_first, i);
            sameCall<361>(get_msg30_pair_second, i);
            sameCall<362>(get_cbs_cbs_header_xx, i);
            // Shifts the two arguments against each other, so that they differ in each round: i =
            // 5 asks for 6 and 5, and i = 11 asks for 12 and 2.
            sameCall<363>(get_cbs_cbs_detail_xx_byte_yy, i + 1, i % 9);
        }
        // This getter has a number outside the continuous run above, so it needs a line of its
        // own.
        sameCall<364>(vehicle_raw_getter(364));
        sameCall<365>(getBattCurrent);
        sameCall<366>(get_key_critical_state);
        // The climate-timer store is what the store getters read.
        EXPECT_EQ(0x15u, im_slot<293>(getInfoManager())());
        // prepareImage stored mask 0x15 and minute 0x1234 for timer 5. Fixed numbers are used here
        // because comparing with a direct call would not prove where the value comes from.
        EXPECT_EQ(0x1234u, im_slot<294>(getInfoManager())());
    });
}

using OwnMcuProcess = LinkScenario;

TEST_F(OwnMcuProcess, BringUpAndResumeDataWithTheMcuAsItsOwnProcess)
{
    keytest::InfoManagerRig::Options o;
    // Differs from the other tests, which call run without options; these are handed over as its
    // second argument.
    o.mcusimProcess = true;
    // The scripted wait keeps the connection frame back, so the first requests of the start-up are
    // seen before the key is in range.
    o.script = "wait 1500\nframe 0x8A 1 0x00 0x05\n";
    run(
        [&](keytest::InfoManagerRig& rig) {
            ASSERT_EQ(0, initInfoManager());
            EXPECT_TRUE(rig.waitForSent(kInfoRequest, Bytes{0x00, 0x04, 0x00}));
            EXPECT_TRUE(rig.waitForSent(kConnectionCheck, Bytes{0x01}));
            // This is the boot request, which stays pending until the scripted frame brings the
            // key into range. It therefore gets a longer limit than the two requests before it.
            EXPECT_TRUE(rig.waitForSent(kInfoRequest, Bytes{0x00, 0x02, 0xB7}, 5000));
            // Status 1 can only be reached here through the frame of the other process, as the
            // test itself does not set it.
            EXPECT_TRUE(rig.waitUntil([] { return im_connection_status() == 1; }));
        },
        o);
}

}  // namespace
