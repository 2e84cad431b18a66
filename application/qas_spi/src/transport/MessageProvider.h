// The one-slot mailbox between the send thread, which puts the frame it wants
// to send, and the receive thread, which takes it to answer the master's poll.
#pragma once

#include "IReceivingDispatcher.h"

#include <pthread.h>

namespace spi {

class MessageProvider : public IReceivingDispatcher::IMessageProvider {
public:
    MessageProvider();
    ~MessageProvider();
    MessageProvider(const MessageProvider&) = delete;
    MessageProvider& operator=(const MessageProvider&) = delete;

    int tryGetMessageToSend(Message& message) override;
    int messageToSend(const Message& message) override;
    int withdrawMessage(const Message& message) override;

private:
    pthread_mutex_t _mutex;
    Message _pending;
};

}  // namespace spi
