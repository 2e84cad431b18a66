// The languages the key knows and where their files lie.
#pragma once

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

// Writes the device path of a language's file into path (of size bytes).
void lang_file_path(unsigned int id, char* path, int size);
