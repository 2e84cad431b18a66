/*
 * A constant table ties the id of an MCU data message to its update bit, its place in the update
 * record and the length to acknowledge. The two lookups scan that same table, one by message id
 * and one by update bit. They return a pointer into it that stays valid for the life of the
 * program, or nullptr when no row matches.
 */
#include "vehicle_sections.h"

#include "transport/message_ids.h"

#include <stddef.h>

namespace spi {
namespace qas {

namespace {

constexpr int16_t kNoAck = -1;

// The copied length must fit the member at that offset, or the copy would run into the next
// section. UR_CLIMA fills 11 bytes and is acknowledged with 11, while UR_CONNECTION fills 2 bytes
// and is not acknowledged.
constexpr VehicleSection kSections[] = {
    {MSG_ID_CL, UR_CL, offsetof(up_all_t_tag, cl), 8, 8},
    {MSG_ID_CODING, UR_CODING, offsetof(up_all_t_tag, coding), 4, 4},
    {MSG_ID_RANGE, UR_RANGE, offsetof(up_all_t_tag, range), 8, 8},
    {MSG_ID_TIRE, UR_TIRE, offsetof(up_all_t_tag, tire), 8, 8},
    {MSG_ID_CLIMA, UR_CLIMA, offsetof(up_all_t_tag, clima), 11, 11},
    {MSG_ID_CONFIG, UR_CONFIG, offsetof(up_all_t_tag, config), 8, 8},
    {MSG_ID_CCM, UR_CCM, offsetof(up_all_t_tag, ccm), 41, 41},
    {MSG_ID_CBS, UR_CBS, offsetof(up_all_t_tag, cbs), 150, 150},
    {MSG_ID_COORD, UR_COORD, offsetof(up_all_t_tag, coord), 12, 12},
    {MSG_ID_VV, UR_VV, offsetof(up_all_t_tag, vv), 13, 13},
    {MSG_ID_SWV, UR_SWV, offsetof(up_all_t_tag, swv), 8, 8},
    {MSG_ID_CONNECTION, UR_CONNECTION, offsetof(up_all_t_tag, connection), 2, kNoAck},
    {MSG_ID_HARD_KEY, UR_HARD_KEY, offsetof(up_all_t_tag, hard_key), 3, 3},
    {MSG_ID_DEBUG_INFO, UR_DEBUG_INFO, offsetof(up_all_t_tag, debug_info), 50, kNoAck},
    {MSG_ID_TEST_RX_DATA, UR_TEST_RX_DATA, offsetof(up_all_t_tag, test_rx_data), 50, 50},
    {MSG_ID_TEST_RESPONSE, UR_TEST_RESPONSE, offsetof(up_all_t_tag, test_response), 8, 8},
    {MSG_ID_RCP_STATUS, UR_RCP_STATUS, offsetof(up_all_t_tag, rcp_status), 4, kNoAck},
    {MSG_ID_DWA, UR_DWA, offsetof(up_all_t_tag, dwa), 5, 5},
    {MSG_ID_CA, UR_ID_CA, offsetof(up_all_t_tag, id_ca), 1, kNoAck},
};

// Breaks the build if the member stops matching the length 3 in its row.
static_assert(sizeof(up_all_t_tag::hard_key) == 3, "hard-key section");

}  // namespace

const VehicleSection* findVehicleSection(uint16_t messageId)
{
    for (const VehicleSection& s : kSections) {
        if (s.messageId == messageId) {
            return &s;
        }
    }
    return nullptr;
}

const VehicleSection* findVehicleSectionByAction(update_request_action_t action)
{
    for (const VehicleSection& s : kSections) {
        // The whole value is compared, not single bits, so pass one section's bit at a time.
        if (s.action == action) {
            return &s;
        }
    }
    return nullptr;
}

}  // namespace qas
}  // namespace spi
