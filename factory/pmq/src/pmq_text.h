// Small text functions the command handlers use on a received line.
#pragma once

#include <stddef.h>

// Ends the text at its first CR or LF; returns the length left.
size_t pmq_cut_crlf(char* text);

// Index of the first keyword of the null-terminated list that begins the
// word, compared without letter case over the keyword's length; -1 when none
// does (or the word is null). With {"on", "off", nullptr}: 0 on, 1 off.
int pmq_find_keyword(const char* word, const char* const* keywords);

// Word number n of the line (0 = the first), or null when the line has fewer.
// Splits the line in place: the first word ends at a blank or a double quote,
// the later ones at blanks only.
char* pmq_nth_word(char* line, int n);
