// The meeting point of the receive and send threads: three one-shot slots
// that the receive thread fills and the send thread waits on.
#pragma once

#include "IReceivingDispatcher.h"
#include "IReceivingEvents.h"
#include "os_api.h"
#include "utility/OperationResult.h"

namespace spi {

class ReceivingEvents : public IReceivingEvents,
                        public IReceivingDispatcher::IMessageRequestListener,
                        public IReceivingDispatcher::IAckListener {
public:
    explicit ReceivingEvents(os_api::OsApi& osApi);

    int handleMessageRequest(unsigned unused, int result) override;
    int messageSentResult(int result) override;
    int ackReceived(uint8_t value) override;

    int waitForSendingRequest(unsigned ms, int& result) override;
    int waitForSentResult(unsigned ms, int& result) override;
    int waitForAck(unsigned ms, uint8_t& value) override;
    int waitForWriteStatusUpdate(unsigned ms) override;
    void discardStaleResults() override;
    void cutAckWait() override;
    void forgetAckWaitCut() override;

private:
    threads::async::OperationResult<int> _sentResult;
    threads::async::OperationResult<int> _sendingRequest;
    // The acknowledged byte, or kAckWaitCut.
    threads::async::OperationResult<int> _ack;
    os_api::OsApi& _osApi;
};

}  // namespace spi
