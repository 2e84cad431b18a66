/*
 * Cuts, matches and splits a received line in the caller's own buffer, without allocating.
 */
#include "pmq_text.h"

#include <string.h>
#include <strings.h>

size_t pmq_cut_crlf(char* text)
{
    if (text == nullptr) {
        return 0;
    }
    const size_t len = strcspn(text, "\r\n");
    // Without a CR or LF, len is the whole length and this rewrites the terminator already there.
    text[len] = '\0';
    return len;
}

int pmq_find_keyword(const char* word, const char* const* keywords)
{
    if (word == nullptr || keywords == nullptr) {
        return -1;
    }
    for (int i = 0; keywords[i] != nullptr; ++i) {
        // Only the keyword's length is compared, so "online" matches "on"; of two keywords that
        // both fit, the one listed first wins.
        if (strncasecmp(word, keywords[i], strlen(keywords[i])) == 0) {
            return i;
        }
    }
    return -1;
}

char* pmq_nth_word(char* line, int n)
{
    if (line == nullptr || n < 0) {
        return nullptr;
    }
    char* save = nullptr;
    char* word = strtok_r(line, " \"", &save);
    for (int i = 0; i < n && word != nullptr; ++i) {
        word = strtok_r(nullptr, " ", &save);
    }
    return word;
}
