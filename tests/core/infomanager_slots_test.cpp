// The method slots by number: each number reaches its own member with its
// own signature, and the numbers that are not slots do not compile.
#include "info_manager_slots.h"

#include <gtest/gtest.h>

#include <type_traits>

namespace {

// im_slot appears only inside decltype, so the null pointer is never used at run time. im_slot
// yields a reference to the member, and without remove_reference the comparison with a plain
// pointer type would always be false.
template <int N, typename Fn>
constexpr bool slotIs()
{
    return std::is_same<typename std::remove_reference<decltype(im_slot<N>(nullptr))>::type, Fn>::value;
}

static_assert(slotIs<137, void (*)()>(), "cancel_settime");
static_assert(slotIs<144, int (*)(...)>(), "isInRange ignores its arguments");
static_assert(slotIs<152, void (*)(uint32_t)>(), "set_year");
static_assert(slotIs<161, int (*)(void*, uint32_t, uint32_t, event_notify_callback_t)>(), "register");
static_assert(slotIs<166, int (*)()>(), "save_infoMgr_data");
static_assert(slotIs<207, float (*)()>(), "rke_get_range");
static_assert(slotIs<211, double (*)()>(), "rke_get_soc_hvs");
static_assert(slotIs<214, float (*)(int)>(), "rke_get_cbs_distance");
static_assert(slotIs<238, uint32_t (*)()>(), "first raw getter");
static_assert(slotIs<359, uint32_t (*)()>(), "last raw getter of the array");
static_assert(slotIs<363, uint32_t (*)(int, int)>(), "cbs detail");
static_assert(slotIs<366, uint8_t (*)()>(), "key critical state");
// Both edges of each run are checked: 137 and 224 are slots while 136 and 225 are not, and the
// same holds for 238 and 366 against 237 and 367.
static_assert(!im_is_slot(136) && im_is_slot(137) && im_is_slot(224) && !im_is_slot(225) && !im_is_slot(237) &&
                  im_is_slot(238) && im_is_slot(366) && !im_is_slot(367),
              "slot numbers");

uint32_t rawGetter240()
{
    return 240;
}

TEST(InfoManagerSlots, NumbersReachTheirMembers)
{
    InfoManager* im = getInfoManager();
    uint32_t (*saved)() = im_slot<240>(im);
    im_slot<240>(im) = rawGetter240;
    // Raw getters start at slot 238, so slot 240 is raw_getter[2].
    EXPECT_EQ(240u, im->raw_getter[2]());
    im_slot<240>(im) = saved;
    // Addresses are compared, not the stored pointers, so two members that hold the same function
    // cannot pass for one another.
    EXPECT_EQ(&im->get_key_critical_state, &im_slot<366>(im));
    EXPECT_EQ(&im->rke_get_cbs_total_status, &im_slot<224>(im));
    EXPECT_EQ(&im->get_msg30_pair_first, &im_slot<360>(im));
}

TEST(InfoManagerSlots, ClimateTimerStoreIsReachedByTimerId)
{
    // 3 and 8 lie just outside the valid ids 4 to 7; id 4 is clima_store[0] and id 7 is
    // clima_store[3].
    EXPECT_EQ(nullptr, im_clima_timer_by_id(3));
    EXPECT_EQ(nullptr, im_clima_timer_by_id(8));
    for (int id = 4; id <= 7; ++id) {
        EXPECT_EQ(&getInfoManager()->clima_store[id - 4], im_clima_timer_by_id(id));
    }
}

}  // namespace
