// The receive side of the link as the other parts see it.
#pragma once

#include "spi_message.h"

#include <stdint.h>

namespace spi {

class IReceivingDispatcher {
public:
    // Every frame but the master's poll, acknowledgements included.
    class IMessageListener {
    public:
        virtual int messageReceived(const Message& message) = 0;

    protected:
        ~IMessageListener() = default;
    };

    // The master polled (handleMessageRequest), and what became of the
    // frame written in answer (messageSentResult).
    class IMessageRequestListener {
    public:
        virtual int handleMessageRequest(unsigned unused, int result) = 0;
        virtual int messageSentResult(int result) = 0;

    protected:
        ~IMessageRequestListener() = default;
    };

    class IAckListener {
    public:
        virtual int ackReceived(uint8_t value) = 0;

    protected:
        ~IAckListener() = default;
    };

    // The one-slot mailbox of the frame that answers the next poll.
    class IMessageProvider {
    public:
        // 0 with the frame taken out, or 1 when nothing valid is waiting.
        virtual int tryGetMessageToSend(Message& message) = 0;
        virtual int messageToSend(const Message& message) = 0;
        // Takes message back out unless a poll already took it: a frame
        // given up by the send path must never answer a later poll.
        virtual int withdrawMessage(const Message& message) = 0;

    protected:
        ~IMessageProvider() = default;
    };

    virtual void subscribeListener(IAckListener* listener) = 0;
    virtual void subscribeListener(IMessageRequestListener* listener) = 0;
    virtual void subscribeListener(IMessageListener* listener) = 0;
    virtual void setMessageProvider(IMessageProvider* provider) = 0;

protected:
    ~IReceivingDispatcher() = default;
};

}  // namespace spi
