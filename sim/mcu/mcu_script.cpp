/*
 * Turns script text into calls on the MCU simulator. parseScript splits the text into numbered
 * lines of words and keeps those whose first word is in kCommands; runScriptLine looks that word
 * up again and calls its handler. Each handler checks its arguments before it touches the
 * simulator and returns 0 or an errno, with EINVAL for arguments it refuses. An unknown command is
 * therefore found while parsing, but a wrong argument only when its line is run.
 */
#include "mcu_script.h"

#include <errno.h>
#include <stdlib.h>

#include <sstream>

namespace mcusim {

namespace {

// Base 0 lets the prefix decide: "11" is eleven, "0x11" is 17 and "010" is 8. out is written only
// on success, so a caller's default survives a refused word.
bool parseNumber(const std::string& word, unsigned long max, unsigned long& out)
{
    if (word.empty()) {
        return false;
    }
    char* end = nullptr;
    // strtoul sets errno on overflow but does not clear it on success, so an older error would
    // look like a failure.
    errno = 0;
    const unsigned long v = strtoul(word.c_str(), &end, 0);
    // The sign is checked because strtoul accepts "-1" and wraps it round. The test on *end
    // refuses trailing characters, as in "12x".
    if (errno != 0 || end == nullptr || *end != '\0' || v > max || word[0] == '-') {
        return false;
    }
    out = v;
    return true;
}

// With from at the end of the words it succeeds and adds nothing, which is how a frame without
// payload passes. On failure out may already hold the bytes before the bad one; the callers then
// discard it.
bool parseBytes(const std::vector<std::string>& words, size_t from, std::vector<uint8_t>& out)
{
    for (size_t i = from; i < words.size(); ++i) {
        unsigned long v = 0;
        // Bytes are hexadecimal without a prefix, as in the link's dumps.
        const std::string w = words[i].rfind("0x", 0) == 0 ? words[i] : "0x" + words[i];
        if (!parseNumber(w, 0xFF, v)) {
            return false;
        }
        out.push_back(static_cast<uint8_t>(v));
    }
    return true;
}

using Handler = int (*)(McuSimulator&, const std::vector<std::string>&);

int onWait(McuSimulator& mcu, const std::vector<std::string>& w)
{
    unsigned long ms = 0;
    // The command itself is word 0, so two words mean one argument. The limit of 3600000 ms is one
    // hour.
    if (w.size() != 2 || !parseNumber(w[1], 3600000UL, ms)) {
        return EINVAL;
    }
    mcu.pause(static_cast<unsigned>(ms));
    return 0;
}

int onFrame(McuSimulator& mcu, const std::vector<std::string>& w)
{
    unsigned long id = 0;
    unsigned long type = 0;
    std::vector<uint8_t> payload;
    // The limits match the types of the casts below, so no bits are lost there. The word count is
    // tested first, before w[1] and w[2] are read.
    if (w.size() < 3 || !parseNumber(w[1], 0xFFFF, id) || !parseNumber(w[2], 0xFF, type) ||
        !parseBytes(w, 3, payload)) {
        return EINVAL;
    }
    mcu.waitForKey(5000);
    return mcu.sendFrame(static_cast<uint16_t>(id), static_cast<uint8_t>(type), payload);
}

int onRaw(McuSimulator& mcu, const std::vector<std::string>& w)
{
    std::vector<uint8_t> bytes;
    // Unlike a frame, which may have an empty payload, raw needs at least one byte.
    if (w.size() < 2 || !parseBytes(w, 1, bytes)) {
        return EINVAL;
    }
    mcu.waitForKey(5000);
    return mcu.sendRaw(bytes);
}

int onExpect(McuSimulator& mcu, const std::vector<std::string>& w)
{
    unsigned long id = 0;
    // Stands when the time is left out, since the third word is parsed only if present. A frame
    // that does not come gives ETIMEDOUT, distinct from the EINVAL of a malformed line.
    unsigned long ms = 5000;
    if (w.size() < 2 || w.size() > 3 || !parseNumber(w[1], 0xFFFF, id) ||
        (w.size() == 3 && !parseNumber(w[2], 3600000UL, ms))) {
        return EINVAL;
    }
    return mcu.waitForFrameWithId(static_cast<uint16_t>(id), static_cast<unsigned>(ms)) ? 0 : ETIMEDOUT;
}

bool onOff(const std::vector<std::string>& w, bool& on)
{
    if (w.size() != 2 || (w[1] != "on" && w[1] != "off")) {
        return false;
    }
    on = w[1] == "on";
    return true;
}

int onPoll(McuSimulator& mcu, const std::vector<std::string>& w)
{
    bool on = false;
    if (!onOff(w, on)) {
        return EINVAL;
    }
    mcu.setPolling(on);
    return 0;
}

int onSilence(McuSimulator& mcu, const std::vector<std::string>& w)
{
    bool on = false;
    if (!onOff(w, on)) {
        return EINVAL;
    }
    mcu.setSilent(on);
    return 0;
}

struct AckName {
    const char* name;
    AckFault fault;
};
constexpr AckName kAckNames[] = {
    {"none", AckFault::None}, {"missing", AckFault::Missing}, {"late", AckFault::Late},
    {"short", AckFault::Short}, {"long", AckFault::Long},
};

int onAck(McuSimulator& mcu, const std::vector<std::string>& w)
{
    if (w.size() < 2) {
        return EINVAL;
    }
    for (const AckName& a : kAckNames) {
        if (w[1] != a.name) {
            continue;
        }
        unsigned long ms = 0;
        const bool late = a.fault == AckFault::Late;
        // Only "late" takes a time: "ack late 200" and "ack missing" pass, while "ack late" and
        // "ack missing 200" are refused. For the other faults ms stays 0.
        if (w.size() != (late ? 3u : 2u) || (late && !parseNumber(w[2], 3600000UL, ms))) {
            return EINVAL;
        }
        mcu.setAckFault(a.fault, static_cast<unsigned>(ms));
        return 0;
    }
    return EINVAL;
}

int onCrc(McuSimulator& mcu, const std::vector<std::string>& w)
{
    unsigned long n = 0;
    if (w.size() != 2 || !parseNumber(w[1], 1000000UL, n)) {
        return EINVAL;
    }
    mcu.corruptNextFrames(static_cast<unsigned>(n));
    return 0;
}

int onRepeat(McuSimulator& mcu, const std::vector<std::string>& w)
{
    if (w.size() != 1) {
        return EINVAL;
    }
    mcu.repeatNextFrame();
    return 0;
}

// on <id> [<byte> ...] reply <id> <type> [<byte> ...]
// on <id> [<byte> ...] none
int onOn(McuSimulator& mcu, const std::vector<std::string>& w)
{
    // Words 0 and 1 are the command and the id, so the search for the verb starts after them. In
    // "on 0x20 01 02 reply 0x21 1 FF" it stops at 4: the prefix is 01 02, the reply id 0x21, the
    // type 1 and the payload FF.
    size_t verb = 2;
    while (verb < w.size() && w[verb] != "reply" && w[verb] != "none") {
        ++verb;
    }
    unsigned long id = 0;
    std::vector<uint8_t> prefix;
    // The first test also protects w[1], since a lone "on" leaves verb at 2 with one word. The
    // copy ends before the verb, which would otherwise be parsed as a byte.
    if (verb >= w.size() || !parseNumber(w[1], 0xFFFF, id) ||
        !parseBytes(std::vector<std::string>(w.begin(), w.begin() + static_cast<long>(verb)), 2, prefix)) {
        return EINVAL;
    }
    if (w[verb] == "none") {
        if (verb + 1 != w.size()) {
            return EINVAL;
        }
        mcu.removeReplyRule(static_cast<uint16_t>(id), prefix);
        return 0;
    }
    unsigned long replyId = 0;
    unsigned long type = 0;
    ReplyRule rule{static_cast<uint16_t>(id), prefix, 0, 0, {}};
    // After "reply" an id and a type are required; the payload may be empty.
    if (verb + 3 > w.size() || !parseNumber(w[verb + 1], 0xFFFF, replyId) ||
        !parseNumber(w[verb + 2], 0xFF, type) || !parseBytes(w, verb + 3, rule.payload)) {
        return EINVAL;
    }
    rule.replyId = static_cast<uint16_t>(replyId);
    rule.replyType = static_cast<uint8_t>(type);
    mcu.setReplyRule(rule);
    return 0;
}

struct Command {
    const char* name;
    Handler handler;
};
// Both parsing and running go through this table, so a new command needs only its handler and an
// entry here.
constexpr Command kCommands[] = {
    {"wait", onWait}, {"frame", onFrame}, {"raw", onRaw},         {"expect", onExpect}, {"poll", onPoll},
    {"ack", onAck},   {"crc", onCrc},     {"repeat", onRepeat}, {"silence", onSilence},
    {"on", onOn},
};

const Command* findCommand(const std::string& name)
{
    for (const Command& c : kCommands) {
        if (name == c.name) {
            return &c;
        }
    }
    return nullptr;
}

}  // namespace

std::vector<ScriptLine> parseScript(const std::string& text, std::vector<std::string>& errors)
{
    std::vector<ScriptLine> lines;
    std::istringstream in(text);
    std::string raw;
    int number = 0;
    while (std::getline(in, raw)) {
        // Counts blank and comment lines too, so that the numbers in the errors match the text.
        ++number;
        // A '#' ends the line wherever it stands, even inside a word: "crc 1#x" is read as "crc
        // 1".
        const size_t hash = raw.find('#');
        if (hash != std::string::npos) {
            raw.erase(hash);
        }
        std::istringstream words(raw);
        ScriptLine line{number, {}};
        std::string w;
        while (words >> w) {
            line.words.push_back(w);
        }
        if (line.words.empty()) {
            continue;
        }
        if (findCommand(line.words[0]) == nullptr) {
            // Parsing goes on after an error, so one pass reports every unknown command.
            // ControlServer::handle relies on the ": " after the number to cut it off.
            errors.push_back(std::to_string(number) + ": unknown command " + line.words[0]);
            continue;
        }
        lines.push_back(line);
    }
    return lines;
}

int runScriptLine(McuSimulator& mcu, const ScriptLine& line)
{
    // The check for an empty line matters for a ScriptLine that did not come from parseScript,
    // which drops such lines.
    const Command* c = line.words.empty() ? nullptr : findCommand(line.words[0]);
    return c != nullptr ? c->handler(mcu, line.words) : EINVAL;
}

}  // namespace mcusim
