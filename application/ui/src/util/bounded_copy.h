// Copies of translated texts into the pages' fixed buffers.
#pragma once

#include <stddef.h>

// At most size - 1 bytes of text and a terminator; nothing for a null
// buffer or size 0. A null text copies as "".
void copyText(char* out, size_t size, const char* text);
