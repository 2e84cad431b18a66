/*
 * Cuts a text by bytes to fit its buffer and terminates even an empty copy.
 */
#include "bounded_copy.h"

#include <string.h>

void copyText(char* out, size_t size, const char* text)
{
    if (out == nullptr || size == 0) {
        return;
    }
    const size_t n = text == nullptr ? 0 : strnlen(text, size - 1);
    if (n > 0) {
        memcpy(out, text, n);
    }
    out[n] = '\0';
}
