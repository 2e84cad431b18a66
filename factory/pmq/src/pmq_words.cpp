/*
 * Splits a received line into words and turns single words into numbers. The parsers accept a word
 * only if it is a number in range to its last character, and write the result only then, so a
 * refused word leaves the caller's value alone.
 */
#include "pmq_words.h"

#include <ctype.h>
#include <errno.h>
#include <limits.h>
#include <stdlib.h>
#include <string.h>

int pmq_split_words(char* line, char** words, int max)
{
    if (line == nullptr || words == nullptr || max <= 0) {
        return 0;
    }
    char* save = nullptr;
    int n = 0;
    for (char* w = strtok_r(line, " \"", &save); w != nullptr && n < max; w = strtok_r(nullptr, " ", &save)) {
        words[n++] = w;
    }
    return n;
}

bool pmq_parse_hex_word(const char* word, unsigned long* out)
{
    // strtoul would also take blanks and a sign in front.
    if (word == nullptr || !isxdigit(static_cast<unsigned char>(word[0]))) {
        return false;
    }
    char* end = nullptr;
    // strtoul reports overflow through errno, as ULONG_MAX is also a valid result; a value left
    // from an earlier call would refuse a good word.
    errno = 0;
    const unsigned long v = strtoul(word, &end, 16);
    // For "12G4" end stops at the G, so the word is refused rather than read as 0x12.
    if (errno != 0 || end == word || *end != '\0') {
        return false;
    }
    *out = v;
    return true;
}

bool pmq_parse_int_word(const char* word, int* out)
{
    // A sign may lead here, unlike in the hex parser: "-5" gives -5.
    if (word == nullptr || word[0] == '\0' || isspace(static_cast<unsigned char>(word[0]))) {
        return false;
    }
    char* end = nullptr;
    errno = 0;
    const long v = strtol(word, &end, 10);
    // Where long is wider than int, 3000000000 passes strtol and is refused by the range test.
    if (errno != 0 || end == word || *end != '\0' || v < INT_MIN || v > INT_MAX) {
        return false;
    }
    *out = static_cast<int>(v);
    return true;
}
