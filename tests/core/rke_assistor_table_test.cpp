/*
 * Checks the decoder table and its debug log hook. The table is viewed as a plain array of
 * function pointers, so a few known positions catch a decoder inserted, dropped or moved between
 * them. The hook is then called through the same table, and the file it writes on a temporary
 * board is compared byte for byte.
 */
#include "rke_assistor.h"

#include "temp_board.h"

#include <gtest/gtest.h>

#include <string.h>
#include <unistd.h>

namespace {

TEST(RkeAssistor, SlotsHoldTheirDecodersInOrder)
{
    void (*slots[RKE_ASSISTOR_SLOTS])();
    static_assert(sizeof slots == sizeof g_rke_assistor, "one pointer per slot");
    memcpy(slots, &g_rke_assistor, sizeof slots);
    for (int i = 0; i < RKE_ASSISTOR_SLOTS; ++i) {
        EXPECT_NE(nullptr, slots[i]) << "slot " << i;
    }
    EXPECT_EQ(reinterpret_cast<void (*)()>(&rke_decode_lock_status), slots[0]);
    EXPECT_EQ(reinterpret_cast<void (*)()>(&get_vehicle_type_record), slots[11]);
    EXPECT_EQ(reinterpret_cast<void (*)()>(&rke_log_hook), slots[18]);
    EXPECT_EQ(reinterpret_cast<void (*)()>(&rke_decode_cbs_total_status), slots[31]);
}

TEST(RkeAssistor, OnlyDebugInfoUpdatesReachTheDebugLog)
{
    keytest::TempBoard board;
    unlink(board.path("/rke_debug.log").c_str());
    up_all_t_tag record{};
    for (size_t i = 0; i < sizeof record.debug_info; ++i) {
        record.debug_info[i] = static_cast<uint8_t>(0xC0 + i);
    }
    memset(record.cl, 0x11, sizeof record.cl);
    memset(record.test_rx_data, 0x22, sizeof record.test_rx_data);

    // The last value carries the debug bit together with another one and must still write nothing:
    // the hook wants UR_DEBUG_INFO alone.
    const update_request_action_t others[] = {UR_CL, UR_CBS, UR_TEST_RX_DATA, UR_ACK, UR_ID_CA, UR_DEBUG_INFO | UR_CL};
    for (update_request_action_t a : others) {
        g_rke_assistor.rke_log_hook(a, &record);
    }
    EXPECT_NE(0, access(board.path("/rke_debug.log").c_str(), F_OK));

    g_rke_assistor.rke_log_hook(UR_DEBUG_INFO, &record);
    record.debug_info[0] = 0x01;
    g_rke_assistor.rke_log_hook(UR_DEBUG_INFO, &record);
    std::string line;
    for (size_t i = 0; i < sizeof record.debug_info; ++i) {
        char pair[4];
        snprintf(pair, sizeof pair, "%02X ", 0xC0 + static_cast<unsigned>(i));
        line += pair;
    }
    const std::string first = line + "\n";
    const std::string second = "01" + line.substr(2) + "\n";
    // Three characters per byte plus the newline: 50 * 3 + 1 = 151.
    EXPECT_EQ(151u, first.size());
    EXPECT_EQ(first + second, board.read("/rke_debug.log"));
}

}  // namespace
