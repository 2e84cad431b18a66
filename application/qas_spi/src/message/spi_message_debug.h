// Hexadecimal dump of a frame for the link's "(R) %s" and "(T) %s" log lines.
#pragma once

#include "spi_message.h"

#include <string>

namespace spi {
namespace debug {

// The frame's bytes as two lower-case hex digits each, separated by spaces.
std::string messageToHexString(const Message& message);

// Writes the frame's "(R) ..." or "(T) ..." info line; the dump is built only
// when that line is written.
void logFrame(char direction, const Message& message);

}  // namespace debug
}  // namespace spi
