// The board's stand-in language files: every file loads whole, every entry
// is sound, and every tag the product names has one.
#include "lang.h"
#include "lang_lookup.h"
#include "multi_lang_api.h"
#include "standin_texts.h"
#include "test_lang_files.h"

#include <gtest/gtest.h>

#include <ctype.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Walks the tables in order and files each row under its tag, as a pointer to the row itself. The
// count goes up for a repeated tag too, while the map keeps the first row, so a duplicate makes
// the count larger than the map.
std::map<std::string, const standin::StandinText*> allRows(size_t* count)
{
    std::map<std::string, const standin::StandinText*> rows;
    *count = 0;
    const standin::StandinTextTables all = standin::allTextTables();
    for (size_t t = 0; t < all.count; ++t) {
        for (size_t i = 0; i < all.tables[t]->count; ++i) {
            const standin::StandinText& r = all.tables[t]->rows[i];
            EXPECT_TRUE(rows.emplace(r.tag, &r).second) << r.tag << " is listed twice";
            ++*count;
        }
    }
    return rows;
}

// The "LS_..." string literals of a source text.
std::vector<std::string> tagLiterals(const std::string& s)
{
    std::vector<std::string> tags;
    // Each search finds an opening quote, and the next one starts just past it. For "LS_A1" in
    // quotes at 0, end runs from 1 to the closing quote at 6, and substr(1, 5) gives LS_A1 without
    // its quotes.
    for (size_t at = s.find("\"LS_"); at != std::string::npos; at = s.find("\"LS_", at + 1)) {
        size_t end = at + 1;
        // isalnum is undefined for negative values, which bytes of UTF-8 text can be as plain
        // char, hence the cast.
        while (end < s.size() && (isalnum(static_cast<unsigned char>(s[end])) || s[end] == '_')) {
            ++end;
        }
        // A literal that goes on with another character, such as a space or a percent sign, is no
        // whole tag and is left out.
        if (end < s.size() && s[end] == '"') {
            tags.push_back(s.substr(at + 1, end - at - 1));
        }
    }
    return tags;
}

class StandinTexts : public ::testing::Test {
protected:
    void SetUp() override { langtest::resetLanguage(); }
    void TearDown() override { langtest::resetLanguage(); }
};

TEST_F(StandinTexts, EveryLanguageFileOfTheBoardLoadsEveryRow)
{
    size_t count = 0;
    const auto rows = allRows(&count);
    for (const multi_language_enum_name_t& lang : multi_language_enum_names) {
        // An entry with id 0 closes the list of languages.
        if (lang.id == 0) {
            break;
        }
        SCOPED_TRACE(lang.name);
        ASSERT_EQ(0, set_current_lang_by_id(lang.id));
        // The loaded count is held against the rows walked, not the distinct tags.
        EXPECT_EQ(static_cast<int32_t>(count), currentXml.count);
        for (const auto& [tag, row] : rows) {
            const langTextRecord_t* r = get_lang_struct_by_tag(tag.c_str());
            ASSERT_NE(nullptr, r) << tag;
            EXPECT_STREQ(row->text, r->text);
            EXPECT_NE(std::string(r->sid), tag);
            EXPECT_EQ(standin::standInSid(tag.c_str()), r->sid);
            EXPECT_EQ(r->text, standin::standInText(tag.c_str()));
            EXPECT_EQ(row->fontSize, r->fontsize);
            EXPECT_EQ(row->x, r->x);
            EXPECT_EQ(row->y, r->y);
        }
    }
}

TEST_F(StandinTexts, ATagWithoutATextHasNoStandInText)
{
    EXPECT_EQ("", standin::standInText("LS_NO_SUCH_TAG"));
}

TEST_F(StandinTexts, EveryTagTheProductNamesHasAText)
{
    size_t count = 0;
    const auto rows = allRows(&count);
    std::set<std::string> named;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(KEY_SOURCE_DIR "/application")) {
        const std::string ext = entry.path().extension().string();
        if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h" && ext != ".c")) {
            continue;
        }
        std::ifstream in(entry.path());
        std::stringstream text;
        // An empty file sets the stream's fail bit here, but str() still gives an empty string,
        // which holds no tags.
        text << in.rdbuf();
        const std::string s = text.str();
        for (const std::string& t : tagLiterals(s)) {
            named.insert(t);
            EXPECT_EQ(1u, rows.count(t)) << t << " (" << entry.path().string() << ") has no stand-in text";
        }
    }
    // Keeps the test from passing on a scan that found nothing: with no files read, the loop above
    // would check no tag at all.
    EXPECT_GE(named.size(), 3u);
}

}  // namespace
