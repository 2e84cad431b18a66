// The board's stand-in language files: an English text for every tag the
// programs name, in the same file under every language number the key
// knows. Each area of the product keeps its own table of texts in a file
// texts_<area>.cpp; standin_texts.cpp lists the tables.
#pragma once

#include <cstddef>
#include <string>

namespace standin {

// One text entry. Where the product gives no placement: "NorvaneX", 16,
// 0, 0, "left".
struct StandinText {
    const char* tag;
    const char* text;
    const char* fontStyle;
    int fontSize;
    int x;
    int y;
    const char* alignment;
};

struct StandinTextTable {
    const StandinText* rows;
    std::size_t count;
};

struct StandinTextTables {
    const StandinTextTable* const* tables;
    std::size_t count;
};

// Every area's table.
StandinTextTables allTextTables();

// The string identifier of a tag: "SID_" and the tag without "LS_".
std::string standInSid(const char* tag);
// The stand-in text of a tag, so that tests name tags and never English;
// "" for a tag without one.
std::string standInText(const char* tag);

// The stand-in file's content (made once per process).
const std::string& standInLanguageFile();

// Writes the file under every language number into the board's language
// folder (dir: the board). 0 or an errno.
int writeStandInLanguages(const std::string& dir);

}  // namespace standin
