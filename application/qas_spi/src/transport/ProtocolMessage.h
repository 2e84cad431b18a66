// One frame in the send queue with its priority and acknowledgement flag.
#pragma once

#include "spi_message.h"

#include <stdint.h>

namespace spi {

struct ProtocolMessage {
    Message message;
    bool needAck;
    // Lower is sooner: 1 acknowledgements and remote parking, 3 climate,
    // 10 every other request.
    uint8_t priority;
    // The send thread works on it; it stays first until it is done.
    bool inProgress;
};

// True when a goes before b: the frame in progress, then parking stops,
// then by priority.
bool operator<(const ProtocolMessage& a, const ProtocolMessage& b);

}  // namespace spi
