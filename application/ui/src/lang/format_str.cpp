/*
 * Fills numbered placeholders in two passes: the first checks every placeholder and adds up the
 * length, the second copies. Nothing is written until the whole result is known to fit.
 */
#include "format_str.h"

#include <string.h>

namespace {

bool isPlaceholder(const char* p)
{
    return p[0] == '%' && p[1] >= '0' && p[1] <= '9';
}

}  // namespace

int format_str_list(char* out, size_t size, const char* format, const char* const* strings, int count)
{
    if (out == nullptr || format == nullptr) {
        return 0;
    }
    // First pass: the length of what is actually substituted.
    size_t length = 1;
    // length starts at 1 for the closing zero: "%1 / %0" with "a" and "b" counts 1 + 1 + 3 + 1 =
    // 6.
    for (const char* p = format; *p != '\0';) {
        if (isPlaceholder(p)) {
            const int n = p[1] - '0';
            if (n >= count || strings[n] == nullptr) {
                return 0;
            }
            length += strlen(strings[n]);
            p += 2;
        } else {
            ++length;
            ++p;
        }
    }
    if (length >= size) {
        return 0;
    }
    // Needs no checks of its own, as the first pass has tested each index and the total.
    char* o = out;
    for (const char* p = format; *p != '\0';) {
        if (isPlaceholder(p)) {
            const char* s = strings[p[1] - '0'];
            const size_t n = strlen(s);
            memcpy(o, s, n);
            o += n;
            p += 2;
        } else {
            *o++ = *p++;
        }
    }
    *o = '\0';
    return static_cast<int>(length);
}
