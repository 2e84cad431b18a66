// The send queue of the link as the request interface and the vehicle-data
// layer see it.
#pragma once

#include "spi_message.h"

#include <stdint.h>

namespace spi {

class ISendingDispatcher {
public:
    class IListener {
    public:
        // Called with every frame that went out.
        virtual void messageSent(const Message& message) = 0;

    protected:
        ~IListener() = default;
    };

    class MessageFilter {
    public:
        // True: remove the queued frame.
        virtual bool operator()(uint8_t priority, const Message& message) const = 0;

    protected:
        ~MessageFilter() = default;
    };

    virtual void subscribeListener(IListener* listener) = 0;
    virtual int enqueMessage(const Message& message, uint8_t priority, bool needAck) = 0;
    virtual int clearQueue() = 0;
    virtual int filterQueue(const MessageFilter& filter) = 0;
    // Keeps a frame for handUrgentFrame (urgent_frame.h); the first armed
    // frame stays. 0, or -1 where the link has no such slot.
    virtual int armUrgentFrame(const Message&) { return -1; }
    // Move codes go out again after a safety stop (the movement screen was
    // entered anew). 0, or -1 where the link keeps no parking state.
    virtual int allowParkingMoves() { return -1; }
    // The vehicle ended the parking run: no move is open on its side any
    // more, so a stop it never acknowledged need not be sent again.
    virtual int parkingRunEnded() { return -1; }
    virtual ~ISendingDispatcher() = default;
};

}  // namespace spi
