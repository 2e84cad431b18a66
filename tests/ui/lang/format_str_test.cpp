#include "format_str.h"

#include <gtest/gtest.h>

#include <string.h>

namespace {

TEST(FormatStr, PlaceholdersTakeTheStringOfTheirDigit)
{
    struct Case {
        const char* format;
        int args;  // how many of "a", "b", "c" are passed
        size_t size;
        const char* out;  // nullptr: does not fit or names no argument
        int result;
    } cases[] = {
        {"%1 / %0", 2, 64, "b / a", 6},
        {"%1 / %0", 2, 6, nullptr, 0},  // length plus one must be smaller than size
        {"%1 / %0", 2, 7, "b / a", 6},
        {"100%d %0", 1, 64, "100%d a", 8},  // a "%" before a letter stays
        {"%%0 %", 1, 64, "%a %", 5},
        {"no placeholder", 0, 64, "no placeholder", 15},
        {"", 0, 1, nullptr, 0},
        {"", 0, 2, "", 1},
        {"%0%0%0", 1, 64, "aaa", 4},  // repeated digits count each time
        {"%2%0", 3, 64, "ca", 3},     // skipped digits
        {"%1", 1, 64, nullptr, 0},    // a digit naming a string never passed
        {"%9", 3, 64, nullptr, 0},
        {"Updated %0 %1", 2, 64, "Updated a b", 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        char out[64];
        memset(out, 'x', sizeof out);
        out[63] = '\0';
        int r = 0;
        switch (c.args) {
        case 0: r = format_str(out, c.size, c.format); break;
        case 1: r = format_str(out, c.size, c.format, "a"); break;
        case 2: r = format_str(out, c.size, c.format, "a", "b"); break;
        default: r = format_str(out, c.size, c.format, "a", "b", "c"); break;
        }
        EXPECT_EQ(c.result, r);
        if (c.out != nullptr) {
            EXPECT_STREQ(c.out, out);
        } else {
            EXPECT_EQ('x', out[0]) << "out is untouched";
        }
    }
}

TEST(FormatStr, RepeatedLongArgumentsAreCountedWhereTheyAreSubstituted)
{
    // "%0%0" with "abcd" makes 8 characters: a 9-byte buffer holds it, a
    // buffer of the 5 bytes that counting each argument once would give
    // does not.
    char out[9];
    EXPECT_EQ(0, format_str(out, 5, "%0%0", "abcd"));
    EXPECT_EQ(0, format_str(out, 9, "%0%0", "abcd"));
    char big[10];
    EXPECT_EQ(9, format_str(big, sizeof big, "%0%0", "abcd"));
    EXPECT_STREQ("abcdabcd", big);
}

}  // namespace
