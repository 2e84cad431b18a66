/*
 * Joins the areas' text tables into one list, looks up a tag's text in it and builds from it the
 * XML language file for the board. The lookup and the file walk the same list, so a row added to
 * an area's table reaches both. The file is built on first use and then written unchanged under
 * each language number.
 */
#include "standin_texts.h"

#include "board.h"
#include "lang_files.h"

#include <stdio.h>
#include <string.h>

#include <mutex>

// Every area's table: declared here and listed in kTables below.
extern const standin::StandinTextTable kTextsUiText;
extern const standin::StandinTextTable kTextsUtil;
extern const standin::StandinTextTable kTextsBars;
extern const standin::StandinTextTable kTextsClimate;
extern const standin::StandinTextTable kTextsParking;
extern const standin::StandinTextTable kTextsStatus;
extern const standin::StandinTextTable kTextsSecurity;
extern const standin::StandinTextTable kTextsRange;
extern const standin::StandinTextTable kTextsVehicleInfo;

namespace standin {

namespace {

// The order matters for a tag that stands in two tables: standInText returns the first match,
// while the XML gets both entries.
const StandinTextTable* const kTables[] = {
    &kTextsUiText,
    &kTextsUtil,
    &kTextsBars,
    &kTextsClimate,
    &kTextsParking,
    &kTextsStatus,
    &kTextsSecurity,
    &kTextsRange,
    &kTextsVehicleInfo,
};

// Works through the text once, character by character, so the & of an inserted entity is not
// escaped again. Apostrophes may stay as they are, because the attributes are written in double
// quotes.
std::string escaped(const char* text)
{
    std::string out;
    for (const char* p = text; *p != '\0'; ++p) {
        switch (*p) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += *p; break;
        }
    }
    return out;
}

}  // namespace

StandinTextTables allTextTables()
{
    return StandinTextTables{kTables, sizeof kTables / sizeof kTables[0]};
}

std::string standInSid(const char* tag)
{
    const std::string t = tag;
    // rfind from position 0 tests only the start: LS_CLOCKTIME gives SID_CLOCKTIME, and a tag
    // without the prefix is kept whole.
    return "SID_" + (t.rfind("LS_", 0) == 0 ? t.substr(3) : t);
}

std::string standInText(const char* tag)
{
    const StandinTextTables all = allTextTables();
    for (std::size_t t = 0; t < all.count; ++t) {
        for (std::size_t i = 0; i < all.tables[t]->count; ++i) {
            if (strcmp(all.tables[t]->rows[i].tag, tag) == 0) {
                return all.tables[t]->rows[i].text;
            }
        }
    }
    return "";
}

const std::string& standInLanguageFile()
{
    static std::once_flag once;
    static std::string file;
    // Threads that call at the same time wait for one build; afterwards the string is only read,
    // so the returned reference can be shared.
    std::call_once(once, [] {
        file = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<LANGUAGE>\n";
        const StandinTextTables all = allTextTables();
        for (std::size_t t = 0; t < all.count; ++t) {
            for (std::size_t i = 0; i < all.tables[t]->count; ++i) {
                const StandinText& r = all.tables[t]->rows[i];
                file += "  <TEXTE id=\"" + escaped(r.tag) + "\" sid=\"" + escaped(standInSid(r.tag).c_str()) +
                        "\" fontstyle=\"" + escaped(r.fontStyle) + "\" fontsize=\"" + std::to_string(r.fontSize) +
                        "\" xlocation=\"" + std::to_string(r.x) + "\" ylocation=\"" + std::to_string(r.y) +
                        "\" alignment=\"" + escaped(r.alignment) + "\">" + escaped(r.text) + "</TEXTE>\n";
            }
        }
        file += "</LANGUAGE>\n";
    });
    return file;
}

int writeStandInLanguages(const std::string& dir)
{
    const std::string& content = standInLanguageFile();
    for (const multi_language_enum_name_t& row : multi_language_enum_names) {
        // An id of 0 ends the list: rows after it get no file.
        if (row.id == 0) {
            break;
        }
        char path[kLangPathSize];
        lang_file_path(row.id, path, sizeof path);
        // The first failure ends the loop; files already written stay.
        if (int rc = simboard::writeFile(dir, path, content)) {
            return rc;
        }
    }
    return 0;
}

}  // namespace standin
