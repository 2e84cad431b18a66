// The gauge firmware stream (.dffs): whitespace-separated tokens, a command
// token ("W:", "R:", "C:", "X:") followed by hexadecimal numbers.
#pragma once

#include "gauge.h"

#include <stdint.h>
#include <stdio.h>

constexpr size_t kDffsTokenMax = 7;

struct DffsToken {
    char text[kDffsTokenMax + 1];  // NUL-terminated when it fits
    size_t length;                 // the token's full length, even when longer
    long offset;                   // where it starts in the stream
};

struct DffsReader {
    FILE* stream;
    long position = 0;  // characters taken so far
};

// Reads the next token. Returns 1 with a token, 0 at the end of the stream.
int dffs_next_token(DffsReader& reader, DffsToken& token);

struct DffsParser {
    char kind = 0;        // first character of the last command token
    int counter = 0;      // numbers still expected before data values
    uint32_t address = 0; // the stream's device address, not used
    uint32_t reg = 0;     // current register
    bool stop = false;    // a write or a compare failed, or the stream is malformed
};

void dffs_parse_token(Gauge& g, DffsParser& p, const DffsToken& token);
void dffs_execute(Gauge& g, DffsParser& p, uint32_t value, long offset);
