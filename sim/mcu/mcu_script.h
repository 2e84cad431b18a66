// The simple script of the mcusim program, one command a line:
//
//   # a comment
//   wait <ms>                        pause
//   frame <id> <type> [<byte> ...]   clock out a frame (numbers as 0x.. or decimal)
//   raw <byte> ...                   clock out raw bytes
//   expect <id> [<ms>]               wait until the key sent a frame with that id
//   poll on|off                      answer a lowered line with a poll, or not
//   ack none|missing|late <ms>|short|long
//   crc <n>                          corrupt the checksum of the next n frames
//   repeat                           clock the next frame twice
//   silence on|off                   the MCU goes mute, or speaks again
//   on <id> [<byte> ...] reply <id> <type> [<byte> ...]
//                                    answer every frame of the key with that
//                                    id whose payload begins with the bytes
//   on <id> [<byte> ...] none        no longer answer it
#pragma once

#include "mcu_simulator.h"

#include <string>
#include <vector>

namespace mcusim {

struct ScriptLine {
    int number;
    std::vector<std::string> words;
};

// Parses a script; lines that cannot be understood are reported in errors
// as "<line>: <text>".
std::vector<ScriptLine> parseScript(const std::string& text, std::vector<std::string>& errors);

// Runs one line against the simulator. 0, or an errno (ETIMEDOUT when an
// expect ran out of time, EINVAL for a bad line).
int runScriptLine(McuSimulator& mcu, const ScriptLine& line);

}  // namespace mcusim
