// Reading and writing the text attributes of device control.
#pragma once

#include <stddef.h>

namespace devctrl {

// Size of the text read from one attribute (sysfs values are short).
constexpr size_t kAttrTextSize = 64;

struct AttrText {
    char text[kAttrTextSize];
    int length;  // bytes read, or -1 when the attribute could not be opened
};

// Reads the attribute as text (zero-terminated); an attribute that cannot
// be opened logs "failed to open file <path>".
AttrText readAttr(const char* path);

// The first decimal integer of the text; 0 when it holds none.
int firstInt(const AttrText& a);

// The first integer that is not negative among the integers leading the
// text; 0 when there is none. A token that is not a number ends the search.
int firstNonNegativeInt(const AttrText& a);

// The first word of the text (at most 63 characters).
void firstWord(const AttrText& a, char (&word)[kAttrTextSize]);

bool startsWith(const char* s, const char* prefix);

// "en" or "dis", for the "%sable ..." lines.
inline const char* able(bool on)
{
    return on ? "en" : "dis";
}

// The attribute write of device control: the byte count written, -1 when
// the attribute cannot be opened.
int writeAttr(const char* path, const char* text);

}  // namespace devctrl
