/*
 * Answers for a tag from its record in the language in use: text, identifier, font, size, position
 * or alignment. The by-tag functions go through get_lang_struct_by_tag, so calling several of them
 * for one tag repeats the lookup; a caller that needs several fields can fetch the record once and
 * read them from it. A failed lookup gives a null record, which the field functions turn into a
 * default. Font and alignment codes are used directly as array indexes; the loader's tables keep
 * them in range.
 */
#include "lang_lookup.h"

#include "lang.h"
#include "multi_lang_wrapper.h"

#include "logging.h"

#include <mutex>
#include <set>
#include <string>
#include <utility>

// The order must match the indexes in multilangTextFontstyle: NORVANE_LIGHT in a file is stored as
// 12 and picks the last entry here. Indexes 2 and 10 give the same font.
const char* const FONTS[13] = {
    "NORVANERG_2_843",
    "NORVANEXRG_1_0_5_CID",
    "NORVANEBDCN_3_000",
    "TAIWAN",
    "CHINA",
    "KOREA",
    "JAPAN",
    "LATIN",
    "SYMBOL",
    "norvanewebli_all",
    "NORVANEBDCN_3_000",
    "NORVANERG_3_000",
    "NORVANELG_3_000",
};

const LiteLabelAlignment ALIGNMENTS[3] = {LITE_LABEL_LEFT, LITE_LABEL_CENTER, LITE_LABEL_RIGHT};

// The components are alpha, red, green and blue, so entry 6 is black at 0xE0 of 0xFF, about 88 %
// opaque.
const DFBColor Colors[PALETTE_COUNT] = {
    {0x00, 0x00, 0x00, 0x00},
    {0xFF, 0xFF, 0xFF, 0xFF},
    {0xFF, 0x00, 0x00, 0x00},
    {0xFF, 0x06, 0x5A, 0x8A},
    {0xFF, 0x15, 0x94, 0xBA},
    {0xFF, 0x00, 0xB5, 0xF7},
    {0xE0, 0x00, 0x00, 0x00},
    {0xFF, 0xFF, 0x00, 0x00},
    {0xFF, 0xFF, 0xFF, 0x00},
    {0xFF, 0x73, 0x73, 0x73},
    {0xFF, 0x97, 0xB6, 0xBF},
};

namespace {

// A page asks for its texts again at every refresh: one warning per tag and
// language is enough to find a missing text.
void warnMissing(const char* tag)
{
    static std::mutex mutex;
    static std::set<std::pair<unsigned, std::string>> warned;
    const unsigned lang = get_current_lang_id();
    {
        std::lock_guard<std::mutex> lock(mutex);
        // emplace reports false for a pair already in the set, so a repeat stops here. The mutex
        // is released before the log call.
        if (!warned.emplace(lang, tag).second) {
            return;
        }
    }
    log_warn(LOG_MODULE_VEK_UI, "[%s][%d]:no text for %s in language %u", __FILE_NAME__, __LINE__, tag, lang);
}

}  // namespace

const langTextRecord_t* get_lang_struct_by_tag(const char* tag)
{
    const langTextRecord_t* record = nullptr;
    if (tag == nullptr) {
        return nullptr;
    }
    if (multiLangWrapperGetText(&record, tag) != MULTILANG_OK) {
        warnMissing(tag);
        return nullptr;
    }
    return record;
}

const char* get_lang_str_by_tag(const char* tag)
{
    const langTextRecord_t* r = get_lang_struct_by_tag(tag);
    return r != nullptr ? r->text : "";
}

int get_lang_font_size(const langTextRecord_t* record)
{
    return record != nullptr ? record->fontsize : kDefaultFontSize;
}

int get_lang_font_size_by_tag(const char* tag)
{
    return get_lang_font_size(get_lang_struct_by_tag(tag));
}

const char* get_lang_font(const langTextRecord_t* record)
{
    return FONTS[record != nullptr ? record->fontstyle : kDefaultFontIndex];
}

const char* get_lang_font_by_tag(const char* tag)
{
    return get_lang_font(get_lang_struct_by_tag(tag));
}

int get_lang_Xpos_by_tag(const char* tag)
{
    const langTextRecord_t* r = get_lang_struct_by_tag(tag);
    return r != nullptr ? r->x : 0;
}

int get_lang_Ypos_by_tag(const char* tag)
{
    const langTextRecord_t* r = get_lang_struct_by_tag(tag);
    return r != nullptr ? r->y : 0;
}

LiteLabelAlignment get_lang_alignment(const langTextRecord_t* record)
{
    return record != nullptr ? ALIGNMENTS[record->alignment] : LITE_LABEL_LEFT;
}

LiteLabelAlignment get_lang_alignment_by_tag(const char* tag)
{
    return get_lang_alignment(get_lang_struct_by_tag(tag));
}

const char* get_sid_by_tag(const char* tag)
{
    const langTextRecord_t* r = get_lang_struct_by_tag(tag);
    return r != nullptr ? r->sid : nullptr;
}
