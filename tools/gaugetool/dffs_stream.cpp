#include "dffs_stream.h"

#include <stdio.h>

namespace {

constexpr uint32_t kLastRegister = 0xFF;

bool isSpace(int c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Every character must be a digit of the base; the token's length already
// bounds the value (7 hexadecimal digits fit 28 bits).
bool parseNumber(const DffsToken& t, unsigned base, uint32_t& value)
{
    if (t.length == 0 || t.length > kDffsTokenMax) {
        return false;
    }
    uint32_t v = 0;
    for (size_t i = 0; i < t.length; ++i) {
        const unsigned char c = static_cast<unsigned char>(t.text[i]);
        unsigned d;
        if (c >= '0' && c <= '9') {
            d = c - '0';
        } else if (c >= 'a' && c <= 'f') {
            d = c - 'a' + 10;
        } else if (c >= 'A' && c <= 'F') {
            d = c - 'A' + 10;
        } else {
            return false;
        }
        if (d >= base) {
            return false;
        }
        v = v * base + d;
    }
    value = v;
    return true;
}

// Stops the stream on something it cannot play safely: flashing the bytes
// that follow into the wrong registers would leave a broken gauge.
void reject(DffsParser& p, long offset)
{
    printf("dffs token at offset %ld rejected\n", offset);
    p.stop = true;
}

// "W:" and "C:" take one byte at the current register and move on to the
// next; a failed write or a mismatch stops the stream there.
void executeByte(Gauge& g, DffsParser& p, uint32_t value, long offset, int (*op)(Gauge&, uint8_t, uint8_t))
{
    if (value > 0xFF || p.reg > kLastRegister) {
        reject(p, offset);
        return;
    }
    if (op(g, static_cast<uint8_t>(p.reg), static_cast<uint8_t>(value)) != 0) {
        p.stop = true;
        return;
    }
    ++p.reg;
}

void executeWrite(Gauge& g, DffsParser& p, uint32_t value, long offset)
{
    executeByte(g, p, value, offset, gauge_write_byte);
}

void executeRead(Gauge& g, DffsParser& p, uint32_t value, long offset)
{
    if (p.reg > kLastRegister || value > kLastRegister + 1 - p.reg) {
        reject(p, offset);
        return;
    }
    gauge_read_bytes(g, static_cast<uint8_t>(p.reg), value);
}

void executeCompare(Gauge& g, DffsParser& p, uint32_t value, long offset)
{
    executeByte(g, p, value, offset, gauge_compare_byte);
}

void executeDelay(Gauge&, DffsParser&, uint32_t value, long)
{
    gauge_wait_ms(value);
}

struct DffsCommand {
    char kind;
    void (*execute)(Gauge& g, DffsParser& p, uint32_t value, long offset);
};

constexpr DffsCommand kCommands[] = {
    {'W', executeWrite},
    {'R', executeRead},
    {'C', executeCompare},
    {'X', executeDelay},
};

}  // namespace

int dffs_next_token(DffsReader& reader, DffsToken& token)
{
    int c;
    while ((c = getc(reader.stream)) != EOF && isSpace(c)) {
        ++reader.position;
    }
    if (c == EOF) {
        return 0;
    }
    token.offset = reader.position;
    token.length = 0;
    while (c != EOF && !isSpace(c)) {
        if (token.length < kDffsTokenMax) {
            token.text[token.length] = static_cast<char>(c);
        }
        ++token.length;
        ++reader.position;
        c = getc(reader.stream);
    }
    if (c != EOF) {
        ++reader.position;
    }
    token.text[token.length < kDffsTokenMax ? token.length : kDffsTokenMax] = '\0';
    return 1;
}

void dffs_parse_token(Gauge& g, DffsParser& p, const DffsToken& token)
{
    if (token.length > kDffsTokenMax) {
        reject(p, token.offset);
        return;
    }
    if (token.length >= 2 && token.text[1] == ':') {
        p.kind = token.text[0];
        p.counter = 2;
        return;
    }
    uint32_t value;
    if (!parseNumber(token, 16, value)) {
        return;
    }
    if (p.counter == 2 && p.kind != 'X') {
        p.address = value;
    } else if (p.counter == 1 && p.kind != 'X') {
        p.reg = value;
    } else {
        // The first two delays of an "X:" line are written in decimal.
        if (p.kind == 'X' && p.counter > 0 && !parseNumber(token, 10, value)) {
            reject(p, token.offset);
            return;
        }
        dffs_execute(g, p, value, token.offset);
    }
    // Every value below zero means the same; stop there so a long line cannot wrap.
    if (p.counter > -1) {
        --p.counter;
    }
}

void dffs_execute(Gauge& g, DffsParser& p, uint32_t value, long offset)
{
    for (const DffsCommand& cmd : kCommands) {
        if (cmd.kind == p.kind) {
            cmd.execute(g, p, value, offset);
            return;
        }
    }
}
