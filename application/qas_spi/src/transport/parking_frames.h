// Remote-parking button frames as the send path tells them apart. A move
// code carries a direction bit (0x22 forward, 0x24 backward); every other
// code (the stop 0x20, the confirmations 0x30 and 0x10, 0, the leave code
// 0x01) ends a move on the vehicle's side, so the link treats it as a stop.
#pragma once

#include "message_ids.h"
#include "spi_message.h"

#include <stdint.h>

namespace spi {

constexpr uint8_t kParkingDirectionBits = 0x06;
constexpr uint8_t kParkingStopCode = 0x20;
// Every parking frame goes with the link's first priority.
constexpr uint8_t kParkingPriority = 1;
// ST_CONN, the high nibble of the status's third byte: 0 when the vehicle
// ended the parking run.
constexpr uint8_t kParkingStConnByte = 2;
constexpr uint8_t kParkingStConnShift = 4;

constexpr bool isParkingMoveCode(uint8_t code)
{
    return (code & kParkingDirectionBits) != 0;
}

inline bool isParkingButton(const Message& message)
{
    return message.getId() == MSG_ID_RCP_BUTTON && message.getPayloadLength() >= 1;
}

inline bool isParkingMove(const Message& message)
{
    return isParkingButton(message) && isParkingMoveCode(message.getPayload()[0]);
}

inline bool isParkingStop(const Message& message)
{
    return isParkingButton(message) && !isParkingMoveCode(message.getPayload()[0]);
}

// The vehicle's parking status says the run is over.
inline bool endsParkingRun(const Message& status)
{
    return status.getId() == MSG_ID_RCP_STATUS && status.getPayloadLength() > kParkingStConnByte &&
           (status.getPayload()[kParkingStConnByte] >> kParkingStConnShift) == 0;
}

}  // namespace spi
