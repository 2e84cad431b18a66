/*
 * Holds at most one outgoing frame under a mutex; a default message marks the slot as empty, a new
 * frame replaces one not yet taken, and taking or withdrawing a frame empties the slot.
 */
#include "MessageProvider.h"

#include "utility/ScopedLocker.h"

namespace spi {

MessageProvider::MessageProvider() : _pending(Message::makeDefaultMessage())
{
    pthread_mutex_init(&_mutex, nullptr);
}

MessageProvider::~MessageProvider()
{
    pthread_mutex_destroy(&_mutex);
}

int MessageProvider::messageToSend(const Message& message)
{
    threads::ScopedLocker lock(_mutex);
    _pending = message;
    return 0;
}

int MessageProvider::tryGetMessageToSend(Message& message)
{
    threads::ScopedLocker lock(_mutex);
    if (!_pending.isMessageValid()) {
        return 1;
    }
    message = _pending;
    _pending = Message::makeDefaultMessage();
    return 0;
}

int MessageProvider::withdrawMessage(const Message& message)
{
    threads::ScopedLocker lock(_mutex);
    // A poll may have emptied the slot, or a newer frame replaced this one; neither is disturbed.
    if (_pending.isMessageValid() && _pending == message) {
        _pending = Message::makeDefaultMessage();
        return 0;
    }
    return 1;
}

}  // namespace spi
