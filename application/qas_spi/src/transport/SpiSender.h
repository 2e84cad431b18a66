// The hand-shake for one frame: put it in the mailbox, lower the wake-up line
// once the receive DMA is armed, wait for the master's poll (answered by the
// receive thread), watch the write complete, release the line.
#pragma once

#include "IReceivingDispatcher.h"
#include "IReceivingEvents.h"
#include "ISpiSender.h"
#include "os_api.h"

namespace spi {

class SpiSender : public ISpiSender {
public:
    // Receive-DMA wait, in microseconds.
    static constexpr unsigned IrqReadyTimeout = 30000;
    static constexpr unsigned TimeoutBlockingWriteMs = 100;
    static constexpr unsigned PollTimeoutMs = 100;
    static constexpr unsigned LateSentResultMs = 30;
    static constexpr unsigned WriteStatusTimeoutMs = 100;

    SpiSender(os_api::OsApi& osApi, IReceivingEvents& receivingEvents,
              IReceivingDispatcher::IMessageProvider& messageProvider);

    int sendMessage(const Message* message) override;
    void withdrawMessage(const Message* message) override;

private:
    int handshake(const Message& message);
    void cancelTransfer();
    // Waits for the sent result of the transfer in progress; the wait's
    // result, logged when it failed.
    int awaitSentResult(int& sentResult);
    // After a time-out: cancels the transfer and takes the sent result that
    // the cancel brings.
    void cancelAndCollect(int& sentResult);
    // sentResult when the master took this frame, else the time-out with the
    // frame withdrawn from the mailbox.
    int ownResult(const Message& message, int sentResult);

    os_api::OsApi& _osApi;
    IReceivingEvents& _receivingEvents;
    IReceivingDispatcher::IMessageProvider& _messageProvider;
};

}  // namespace spi
