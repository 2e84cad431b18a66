// The arguments of a received line, taken in place and checked.
#pragma once

// Splits the line in place into at most max words, as pmq_nth_word does (the
// first word ends at a blank or a double quote, the later ones at blanks
// only). Returns the number of words stored in words.
int pmq_split_words(char* line, char** words, int max);

// A whole word as a hexadecimal number (an "0x" in front is allowed) that
// fits in an unsigned long. False for anything else, out untouched.
bool pmq_parse_hex_word(const char* word, unsigned long* out);

// A whole word as a decimal number that fits in an int.
bool pmq_parse_int_word(const char* word, int* out);
