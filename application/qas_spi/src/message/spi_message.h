// One frame on the MCU link, held exactly as it travels on the wire:
//
//   0      payload length N
//   1      alive counter
//   2..3   message id, big-endian
//   4      message type
//   5..    N payload bytes
//   5+N    CRC-8 over the N+5 bytes before it
#pragma once

#include <stdint.h>
#include <vector>

namespace spi {

class Message {
public:
    static constexpr int kHeaderSize = 5;
    static constexpr int kOverhead = 6;  // header plus checksum
    static constexpr int kMaxPayload = 150;

    // A frame with an empty buffer (invalid).
    Message();
    // A frame built from its fields, checksum included.
    Message(uint16_t id, uint8_t type, const uint8_t* payload, uint8_t len, uint8_t alive);
    // n bytes taken verbatim, unchecked.
    Message(const uint8_t* bytes, uint8_t n);

    Message(const Message& other);
    Message(Message&& other) noexcept;
    Message& operator=(const Message& other);
    Message& operator=(Message&& other) noexcept;
    ~Message() = default;

    static Message makeMessage(uint16_t id, uint8_t type, const uint8_t* payload, uint8_t len, uint8_t alive);
    // Parser of received bytes: the idle zero bytes the master clocks ahead of
    // a frame are skipped, the rest is taken verbatim.
    static Message makeMessage(const uint8_t* bytes, uint8_t n);
    // id 0, type 0, no payload, alive 0: the empty value of mailboxes.
    static Message makeDefaultMessage();

    // The accessors read the buffer as a frame; a byte the buffer does not
    // hold reads as 0.
    uint8_t getPayloadLength() const;
    uint16_t getId() const;
    uint8_t getType() const;
    const uint8_t* getPayload() const;
    const uint8_t* getMessage() const;
    // Computed in int: a length byte of 250 or more must not wrap.
    int getMessageLength() const;
    // The byte after the payload, or 0 when the buffer does not reach it.
    uint8_t getCheckSum() const;
    // Bytes held, which for a received frame may exceed getMessageLength().
    int getBufferSize() const;

    void recalculateCheckSum();
    void setAliveCounter(uint8_t alive);
    bool isMessageValid() const;

private:
    uint8_t byteAt(int index) const;
    void renewCache();

    std::vector<uint8_t> buffer_;
    uint8_t* data_;
};

bool operator==(const Message& a, const Message& b);
bool operator!=(const Message& a, const Message& b);

}  // namespace spi
