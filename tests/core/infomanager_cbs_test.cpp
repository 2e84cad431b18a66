// The service-item store over the image's service-item section.
#include "infomanager_fixture.h"

#include "im_cbs_store.h"

#include <gtest/gtest.h>

#include <string.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

using namespace imtest;

// A service-item section listing these ids, entry bytes otherwise 0 unless
// the due-date bytes are given.
void serviceItems(std::initializer_list<int> ids)
{
    // Clearing the whole section first drops entries and due-date bytes from an earlier list. Only
    // the image changes here: the alive flags and their count follow when
    // save_cbs_subhero_alive_state() is called.
    memset(getInfoManager()->image.cbs, 0, sizeof getInfoManager()->image.cbs);
    int e = 0;
    for (int id : ids) {
        // The id is the second byte of an entry, so the third id goes to CBS_HEAD_SIZE + 2 *
        // CBS_ENTRY_SIZE + 1.
        getInfoManager()->image.cbs[CBS_HEAD_SIZE + e * CBS_ENTRY_SIZE + 1] = static_cast<uint8_t>(id);
        ++e;
    }
}

uint8_t* entry(int e)
{
    return getInfoManager()->image.cbs + CBS_HEAD_SIZE + e * CBS_ENTRY_SIZE;
}

class ServiceItems : public ::testing::Test {
protected:
    // The info manager outlives a single test, so the list is emptied and the flags recomputed to
    // keep one test's items out of the next.
    void TearDown() override
    {
        serviceItems({});
        save_cbs_subhero_alive_state();
    }
};

TEST_F(ServiceItems, KindsAliveAsTheVehicleReportsThemWithId100AsId17)
{
    serviceItems({1, 3, 100});
    save_cbs_subhero_alive_state();
    // Id 100 answers as alive under both 17 and 100 but counts once, so three listed ids give 3
    // and not 4.
    EXPECT_EQ(3, get_cbs_subhero_num());
    const std::pair<int, uint8_t> alive[] = {{1, 1}, {3, 1}, {17, 1}, {100, 1}, {2, 0}, {6, 0}, {35, 0}, {4, 0}};
    for (const auto& a : alive) {
        EXPECT_EQ(a.second, is_cbs_subhero_alive(a.first)) << "id " << a.first;
    }
}

// Being listed and being alive are separate: id 4 is found in the section, yet it has no alive
// flag and adds nothing to the count.
TEST_F(ServiceItems, AnIdWithoutADetailPageIsNeverAlive)
{
    serviceItems({4, 8, 0});
    save_cbs_subhero_alive_state();
    EXPECT_EQ(0, get_cbs_subhero_num());
    EXPECT_EQ(0, is_cbs_subhero_alive(4));
    EXPECT_TRUE(is_cbs_id_existed(4));
}

TEST_F(ServiceItems, SetupDoneIsClearedOnlyWhenAnAliveFlagChanges)
{
    serviceItems({1, 3, 100});
    save_cbs_subhero_alive_state();
    // Set after the first recompute, since that one may change flags and would clear the mark
    // again.
    set_cbs_setup_done(1);
    save_cbs_subhero_alive_state();
    EXPECT_EQ(1, is_cbs_setup_done()) << "an identical message keeps it";
    serviceItems({1, 100});
    save_cbs_subhero_alive_state();
    EXPECT_EQ(0, is_cbs_setup_done()) << "dropping id 3 clears it";
    EXPECT_EQ(0, is_cbs_subhero_alive(3));
    EXPECT_EQ(2, get_cbs_subhero_num());
}

TEST_F(ServiceItems, Item32CountsOnlyWithADueYearOrDueMonth)
{
    struct Case {
        uint8_t dueYearByte, dueMonthByte;
        uint8_t alive;
    };
    // The year is in the low bits of its byte, 0x13 being 19 for 2019, and the month in the high
    // half of its byte, 0x50 being 5. The last row sets only the top two bits of the one and the
    // low half of the other, which must read as no date.
    const Case cases[] = {
        {0x00, 0x00, 0},
        {0x13, 0x00, 1},  // due year 2019
        {0x00, 0x50, 1},  // due month 5
        {0xC0, 0x0F, 0},  // only bits outside the two fields
    };
    for (const Case& c : cases) {
        serviceItems({1, 32});
        // Id 32 is second in the list, so its entry index is 1. The bytes must be set after
        // serviceItems(), which zeroes the section.
        entry(1)[5] = c.dueYearByte;
        entry(1)[6] = c.dueMonthByte;
        save_cbs_subhero_alive_state();
        EXPECT_EQ(c.alive, is_cbs_subhero_alive(32)) << int{c.dueYearByte} << " " << int{c.dueMonthByte};
    }
    serviceItems({1});
    save_cbs_subhero_alive_state();
    EXPECT_EQ(0, is_cbs_subhero_alive(32)) << "not listed at all";
}

TEST_F(ServiceItems, LockIsTheOneTheStoreHoldsWhileRecomputing)
{
    acquire_cbs_lock();
    std::atomic<bool> done{false};
    std::thread recompute([&] {
        save_cbs_subhero_alive_state();
        done = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_FALSE(done.load());
    // The release has to come before the join: the other thread is waiting for this lock, and
    // joining first would never return.
    release_cbs_lock();
    recompute.join();
    EXPECT_TRUE(done.load());
}

}  // namespace
