/*
 * Turns a frame into text for the log. The dump covers the frame only, cut short where the buffer
 * ends, so trailing received bytes do not appear.
 */
#include "spi_message_debug.h"

#include "log_enabled.h"
#include "logging.h"

namespace spi {
namespace debug {

std::string messageToHexString(const Message& message)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    int count = message.getMessageLength();
    if (count > message.getBufferSize()) {
        count = message.getBufferSize();
    }
    std::string out;
    if (count <= 0) {
        return out;
    }
    // Three characters per byte cover two digits and a separator; seven bytes need 20 of the 21
    // reserved.
    out.reserve(static_cast<size_t>(count) * 3);
    const uint8_t* bytes = message.getMessage();
    for (int i = 0; i < count; ++i) {
        if (i > 0) {
            out += ' ';
        }
        // High half first: 0x3A becomes "3a".
        out += kDigits[bytes[i] >> 4];
        out += kDigits[bytes[i] & 0x0F];
    }
    return out;
}

void logFrame(char direction, const Message& message)
{
    if (log_info_on(LOG_MODULE_SPI)) {
        log_info(LOG_MODULE_SPI, "(%c) %s", direction, messageToHexString(message).c_str());
    }
}

}  // namespace debug
}  // namespace spi
