// The UI language: which language is in use, and switching to another by
// its number. A switch loads the language's file on a loader thread and
// returns once the new text table is in use; a later switch supersedes a
// load still running, and the latest request wins.
#pragma once

#include "ui_services.h"

#include <pthread.h>

struct multi_language_enum_name_t {
    unsigned int id;
    const char* name;
};

// The languages by number, ended by {0, "None"}.
extern const multi_language_enum_name_t multi_language_enum_names[28];

// Folder of the language files (a device path) and the name of one file.
constexpr const char* kLangFolder = "/usr/local/share/zol/lang/";
constexpr const char* kLangFileFormat = "%s0x%02X.xml";
constexpr int kLangPathSize = 64;

// Writes the device path of a language's file into path (kLangPathSize).
void lang_file_path(unsigned int id, char* path, int size);

// 1 while the right-to-left language (9) is in use.
int is_arabic_language(void);
// 1 for the Asian languages 10 to 13.
int is_asian_language(unsigned int id);
// Clears the text table; no language is in use afterwards.
void release_lang_str(void);
