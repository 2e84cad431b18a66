// What the send thread waits for from the receive thread. Each wait resets
// its slot afterwards, whatever the outcome; 0 or 110 on time-out.
#pragma once

#include <stdint.h>

namespace spi {

class IReceivingEvents {
public:
    virtual int waitForSendingRequest(unsigned ms, int& result) = 0;
    virtual int waitForSentResult(unsigned ms, int& result) = 0;
    virtual int waitForAck(unsigned ms, uint8_t& value) = 0;
    // 2 when the sent result came in, 1 when the transmit DMA completed
    // first, 0 when neither did within ms.
    virtual int waitForWriteStatusUpdate(unsigned ms) = 0;
    // Forgets a poll notice and a sent result that are still waiting: they
    // answer an earlier hand-shake, not the one about to start.
    virtual void discardStaleResults() = 0;
    // Ends the acknowledgement wait in progress, or the next one, at once
    // with ECANCELED: a stop need not wait out the frame it supersedes.
    // forgetAckWaitCut takes back a cut that no wait met.
    virtual void cutAckWait() {}
    virtual void forgetAckWaitCut() {}

protected:
    ~IReceivingEvents() = default;
};

}  // namespace spi
