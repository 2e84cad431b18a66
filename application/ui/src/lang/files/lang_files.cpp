/*
 * Holds the table that pairs language numbers with names and builds the path of a language's file
 * from its number.
 */
#include "lang_files.h"

#include <stdio.h>

const multi_language_enum_name_t multi_language_enum_names[28] = {
    {1, "Deutsch"},
    {2, "English-UK"},
    {3, "English-US"},
    {4, "Spanisch"},
    {5, "Italian"},
    {6, "French"},
    {8, "Dutch"},
    {9, "Arabic"},
    {10, "Chinese-Tranditional"},
    {11, "Chinese-Simple"},
    {12, "KOREANISCH"},
    {13, "JAPANISCH "},
    {14, "Russian"},
    {17, "Portuguese"},
    {18, "Polish"},
    {19, "Greek"},
    {20, "Turkish"},
    {21, "Hungarian"},
    {23, "Swedish"},
    {24, "Portuguese-BR"},
    {27, "Slovak"},
    {28, "Czech"},
    {29, "Slovenian"},
    {30, "Danish"},
    {31, "Norwegian"},
    {32, "Finnish"},
    {33, "Indonesian"},
    {0, "None"},
};

// Number 10 gives 0x0A.xml in kLangFolder. A path too long for size is cut, still ending in a
// zero.
void lang_file_path(unsigned int id, char* path, int size)
{
    snprintf(path, static_cast<size_t>(size), kLangFileFormat, kLangFolder, id);
}
