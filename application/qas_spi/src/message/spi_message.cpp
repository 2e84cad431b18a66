/*
 * Builds, parses and checks link frames in one byte vector that holds the wire image. Fields are
 * not stored separately: getters decode them from fixed offsets, and setAliveCounter writes in
 * place and renews the checksum. data_ caches the vector's start, so each change of buffer_ must
 * be followed by renewCache. Parsing accepts whatever bytes arrive, so received frames need
 * isMessageValid before their fields mean anything.
 */
#include "spi_message.h"

#include "logging.h"
#include "qas_crc8.h"

#include <string.h>
#include <utility>

namespace spi {

namespace {

constexpr int kLengthOffset = 0;
constexpr int kAliveOffset = 1;
constexpr int kIdHighOffset = 2;
constexpr int kIdLowOffset = 3;
constexpr int kTypeOffset = 4;
constexpr int kPayloadOffset = 5;

}  // namespace

Message::Message() : data_(nullptr) {}

Message::Message(uint16_t id, uint8_t type, const uint8_t* payload, uint8_t len, uint8_t alive)
    : buffer_(static_cast<size_t>(len) + kOverhead, 0), data_(nullptr)
{
    renewCache();
    data_[kLengthOffset] = len;
    data_[kAliveOffset] = alive;
    data_[kIdHighOffset] = static_cast<uint8_t>(id >> 8);
    data_[kIdLowOffset] = static_cast<uint8_t>(id & 0xFF);
    data_[kTypeOffset] = type;
    // With a null payload and a non-zero len, the payload bytes stay zero but still count in the
    // length and checksum.
    if (payload != nullptr && len > 0) {
        memcpy(data_ + kPayloadOffset, payload, len);
    }
    recalculateCheckSum();
}

Message::Message(const uint8_t* bytes, uint8_t n) : data_(nullptr)
{
    if (bytes != nullptr && n > 0) {
        buffer_.assign(bytes, bytes + n);
    }
    renewCache();
}

Message::Message(const Message& other) : buffer_(other.buffer_), data_(nullptr)
{
    renewCache();
}

Message::Message(Message&& other) noexcept : buffer_(std::move(other.buffer_)), data_(nullptr)
{
    renewCache();
    // Emptying the source and renewing its cache turns it into an empty frame, so its data_ cannot
    // point into storage that now belongs to this object.
    other.buffer_.clear();
    other.renewCache();
}

Message& Message::operator=(const Message& other)
{
    // Self-assignment must be skipped, or the clear below would wipe the frame just kept.
    if (this != &other) {
        buffer_ = other.buffer_;
        renewCache();
    }
    return *this;
}

Message& Message::operator=(Message&& other) noexcept
{
    if (this != &other) {
        buffer_ = std::move(other.buffer_);
        renewCache();
        other.buffer_.clear();
        other.renewCache();
    }
    return *this;
}

void Message::renewCache()
{
    data_ = buffer_.empty() ? nullptr : buffer_.data();
}

Message Message::makeMessage(uint16_t id, uint8_t type, const uint8_t* payload, uint8_t len, uint8_t alive)
{
    return Message(id, type, payload, len, alive);
}

Message Message::makeMessage(const uint8_t* bytes, uint8_t n)
{
    int skipped = 0;
    if (bytes != nullptr) {
        // Nine bytes starting 00 00 01 lose two and keep seven, a whole frame with one payload
        // byte. This relies on a valid frame never having 0 as its length byte.
        while (skipped < n && bytes[skipped] == 0x00) {
            ++skipped;
        }
    }
    log_debug(LOG_MODULE_SPI, "%s(): skeeping %d bytes", __func__, skipped);
    if (bytes == nullptr || skipped == n) {
        return Message();
    }
    return Message(bytes + skipped, static_cast<uint8_t>(n - skipped));
}

Message Message::makeDefaultMessage()
{
    // Gives six bytes, five zeros and their checksum. isMessageValid rejects it because its id is
    // 0.
    return Message(0, 0, nullptr, 0, 0);
}

uint8_t Message::byteAt(int index) const
{
    return (index >= 0 && static_cast<size_t>(index) < buffer_.size()) ? data_[index] : 0;
}

uint8_t Message::getPayloadLength() const
{
    return byteAt(kLengthOffset);
}

uint16_t Message::getId() const
{
    return static_cast<uint16_t>((byteAt(kIdHighOffset) << 8) | byteAt(kIdLowOffset));
}

uint8_t Message::getType() const
{
    return byteAt(kTypeOffset);
}

const uint8_t* Message::getPayload() const
{
    // The test looks at the bytes held, not at the length byte: a built frame without payload gets
    // a pointer to its checksum, not null.
    return buffer_.size() > static_cast<size_t>(kPayloadOffset) ? data_ + kPayloadOffset : nullptr;
}

const uint8_t* Message::getMessage() const
{
    return data_;
}

int Message::getMessageLength() const
{
    return static_cast<int>(getPayloadLength()) + kOverhead;
}

uint8_t Message::getCheckSum() const
{
    return byteAt(static_cast<int>(getPayloadLength()) + kPayloadOffset);
}

int Message::getBufferSize() const
{
    return static_cast<int>(buffer_.size());
}

void Message::recalculateCheckSum()
{
    if (buffer_.empty()) {
        return;
    }
    // Writes the last byte held, which is the checksum's place only when the buffer contains
    // exactly one frame.
    buffer_.back() = detail::crc8(data_, buffer_.size() - 1);
}

void Message::setAliveCounter(uint8_t alive)
{
    if (buffer_.size() <= static_cast<size_t>(kAliveOffset)) {
        return;
    }
    data_[kAliveOffset] = alive;
    recalculateCheckSum();
}

bool Message::isMessageValid() const
{
    if (buffer_.size() < static_cast<size_t>(kOverhead)) {
        return false;
    }
    // The length byte decides where the frame ends, so extra bytes behind it are ignored. Length
    // byte 1 gives 7: the CRC covers bytes 0 to 5 and is compared with byte 6.
    const int length = getMessageLength();
    if (static_cast<size_t>(length) > buffer_.size()) {
        return false;
    }
    if (getId() == 0) {
        return false;
    }
    if (getType() == 0 || getPayloadLength() == 0) {
        return false;
    }
    return detail::crc8(data_, static_cast<size_t>(length) - 1) == data_[length - 1];
}

bool operator==(const Message& a, const Message& b)
{
    const int length = a.getMessageLength();
    if (length != b.getMessageLength()) {
        return false;
    }
    // A short buffer is compared as far as it goes; frames holding different
    // counts of the frame's bytes differ.
    const int na = a.getBufferSize() < length ? a.getBufferSize() : length;
    // Bytes past the frame's end do not count: a 7-byte frame equals the same frame with three
    // bytes trailing. An empty message and the default message both report length 6 but hold 0 and
    // 6 bytes, so they differ.
    const int nb = b.getBufferSize() < length ? b.getBufferSize() : length;
    if (na != nb) {
        return false;
    }
    return na == 0 || memcmp(a.getMessage(), b.getMessage(), static_cast<size_t>(na)) == 0;
}

bool operator!=(const Message& a, const Message& b)
{
    return !(a == b);
}

}  // namespace spi
