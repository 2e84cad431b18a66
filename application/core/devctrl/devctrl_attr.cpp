/*
 * Turns attribute files into text and numbers and writes text back. readAttr takes one bounded
 * copy, and the parsers work on that copy alone. Failure shows as a negative length with empty
 * text, which the parsers read as 0 or an empty word.
 */
#include "devctrl_attr.h"

#include "device_node.h"
#include "logging.h"

#include <ctype.h>
#include <limits.h>
#include <stdlib.h>
#include <string.h>

namespace devctrl {

namespace {

// Parses the integer at p the way "%d" does (leading blanks, optional sign);
// returns false when no digits follow. Values beyond int saturate.
bool parseInt(const char*& p, int& value)
{
    char* end = nullptr;
    const long v = strtol(p, &end, 10);
    if (end == p) {
        return false;
    }
    p = end;
    if (v > INT_MAX) {
        value = INT_MAX;
    } else if (v < INT_MIN) {
        value = INT_MIN;
    } else {
        value = static_cast<int>(v);
    }
    return true;
}

}  // namespace

AttrText readAttr(const char* path)
{
    AttrText a{};
    // One byte is kept back for the terminator, so at most 63 bytes are read.
    a.length = read_device_node(path, a.text, static_cast<int>(sizeof a.text - 1));
    if (a.length < 0) {
        log_error(LOG_MODULE_DEV_CTRL, "failed to open file %s", path);
        // Callers that skip the length check then get 0 from firstInt.
        a.text[0] = '\0';
        return a;
    }
    a.text[a.length] = '\0';
    return a;
}

int firstInt(const AttrText& a)
{
    const char* p = a.text;
    int v = 0;
    return parseInt(p, v) ? v : 0;
}

int firstNonNegativeInt(const AttrText& a)
{
    const char* p = a.text;
    int v = -1;
    // parseInt moves p on, so "-1 85" gives -1 first and then 85; "-1" alone ends the loop and
    // gives 0.
    while (parseInt(p, v)) {
        if (v >= 0) {
            return v;
        }
    }
    return 0;
}

void firstWord(const AttrText& a, char (&word)[kAttrTextSize])
{
    const char* p = a.text;
    while (*p != '\0' && isspace(static_cast<unsigned char>(*p))) {
        ++p;
    }
    size_t n = 0;
    while (p[n] != '\0' && !isspace(static_cast<unsigned char>(p[n])) && n < sizeof word - 1) {
        word[n] = p[n];
        ++n;
    }
    word[n] = '\0';
}

bool startsWith(const char* s, const char* prefix)
{
    return strncmp(s, prefix, strlen(prefix)) == 0;
}

int writeAttr(const char* path, const char* text)
{
    return write_device_node(path, text);
}

}  // namespace devctrl
