#include "ProtocolMessage.h"

namespace spi {

bool operator<(const ProtocolMessage& a, const ProtocolMessage& b)
{
    if (a.inProgress != b.inProgress) {
        return a.inProgress;
    }
    return a.priority < b.priority;
}

}  // namespace spi
