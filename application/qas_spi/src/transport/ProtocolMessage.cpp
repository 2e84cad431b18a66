#include "ProtocolMessage.h"

#include "parking_frames.h"

namespace spi {

bool operator<(const ProtocolMessage& a, const ProtocolMessage& b)
{
    if (a.inProgress != b.inProgress) {
        return a.inProgress;
    }
    // A parking stop takes the next attempt, ahead of every waiting frame.
    const bool aStop = isParkingStop(a.message);
    if (aStop != isParkingStop(b.message)) {
        return aStop;
    }
    return a.priority < b.priority;
}

}  // namespace spi
