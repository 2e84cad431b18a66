// libFuzzer entry for gaugetool's firmware stream reader: the input is a
// .dffs stream, played as the update plays it against a gauge model of 256
// byte registers. A write, compare or read outside the registers aborts.
#include "dffs_stream.h"

#include <stdio.h>
#include <stdlib.h>

namespace {

uint8_t g_registers[256];

}  // namespace

// The gauge operations the stream player calls, on the model.
I2cBus::~I2cBus() = default;

void gauge_wait_ms(unsigned long) {}

void gauge_read_bytes(Gauge&, uint8_t reg, unsigned count)
{
    if (reg + count > sizeof g_registers) {
        abort();
    }
}

int gauge_write_byte(Gauge&, uint8_t reg, uint8_t value)
{
    g_registers[reg] = value;
    return 0;
}

int gauge_compare_byte(Gauge&, uint8_t reg, uint8_t value)
{
    return g_registers[reg] == value ? 0 : 1;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FILE* stream = fmemopen(const_cast<uint8_t*>(data), size, "rb");
    if (stream == nullptr) {
        return 0;  // an empty input
    }
    for (uint8_t& r : g_registers) {
        r = 0;
    }
    Gauge gauge;
    DffsReader reader{stream};
    DffsParser parser;
    DffsToken token;
    long last = -1;
    while (!parser.stop && dffs_next_token(reader, token) == 1) {
        // Tokens come in order and never from past the stream's end.
        if (token.offset <= last || token.offset >= static_cast<long>(size)) {
            abort();
        }
        last = token.offset;
        dffs_parse_token(gauge, parser, token);
    }
    fclose(stream);
    return 0;
}
