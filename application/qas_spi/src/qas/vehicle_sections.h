// Where each data message of the MCU lands in the update record, which bit
// names it and how the key acknowledges it.
#pragma once

#include "vehicle_update_record.h"

#include <stdint.h>

namespace spi {
namespace qas {

struct VehicleSection {
    uint16_t messageId;
    update_request_action_t action;
    uint16_t offset;
    uint8_t length;
    // The length the acknowledgement carries, or -1: not acknowledged.
    int16_t ackLength;
};

// The section of a message id, or nullptr for an id that fills none.
const VehicleSection* findVehicleSection(uint16_t messageId);
// The section an update bit names, or nullptr.
const VehicleSection* findVehicleSectionByAction(update_request_action_t action);

}  // namespace qas
}  // namespace spi
