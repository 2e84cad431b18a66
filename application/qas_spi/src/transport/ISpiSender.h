// One hand-shake with the master for one frame.
#pragma once

#include "spi_message.h"

namespace spi {

class ISpiSender {
public:
    // 0 when the frame went out, else an error number (110 for a time-out).
    virtual int sendMessage(const Message* message)
    {
        (void)message;
        return 0;
    }
    virtual ~ISpiSender() = default;
    // A frame that the send path gave up must not answer a later poll.
    virtual void withdrawMessage(const Message* message) { (void)message; }
};

}  // namespace spi
