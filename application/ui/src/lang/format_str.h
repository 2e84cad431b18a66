// Fills a text's positional placeholders ("%" and one digit, digit n being
// the n-th string passed) with strings:
//     format_str(out, sizeof out, "%1 / %0", "a", "b")  ->  "b / a", 6
// Returns the length of the result plus one, or 0 with out untouched when
// the result does not fit (its length plus one must be smaller than size)
// or a digit names a string that was not passed. A "%" before anything but
// a digit is copied as it stands.
#pragma once

#include <stddef.h>

#include <type_traits>

int format_str_list(char* out, size_t size, const char* format, const char* const* strings, int count);

template <typename... Strings>
int format_str(char* out, size_t size, const char* format, Strings... strings)
{
    static_assert((std::is_convertible<Strings, const char*>::value && ...), "format_str takes strings");
    const char* const list[] = {static_cast<const char*>(strings)..., nullptr};
    return format_str_list(out, size, format, list, static_cast<int>(sizeof...(Strings)));
}
