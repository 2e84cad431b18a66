/*
 * Writes small language files, loads them with set_current_lang_by_id or multiLangInit, and checks
 * the lookups, the return codes and the two global tables, currentXml and candidateXml. A first
 * load that fails halfway keeps the entries read so far, whereas a failed switch leaves the
 * language in use and empties the candidate. Because those tables are shared by the whole process,
 * each test starts and ends with a reset. Further tests cover tag hashing, language numbers and
 * names, and the logging of bad files and missing texts.
 */
#include "lang.h"
#include "test_lang_files.h"
#include "lang_lookup.h"
#include "multi_lang_api.h"

#include "key_root.h"

#include <gtest/gtest.h>

#include <string.h>

namespace {

using langtest::Entry;

// The reset before a test makes its first load a true first language, which has different failure
// rules from a switch. The reset after it keeps the loaded language from reaching other suites in
// the same process.
class LangTable : public ::testing::Test {
protected:
    void SetUp() override { langtest::resetLanguage(); }
    void TearDown() override { langtest::resetLanguage(); }
};

// A well-formed file of n short entries.
std::string manyEntries(int n)
{
    // The tags LS_0 to LS_(n-1) are all different, so n is the number of distinct entries and no
    // duplicate can lower it. Fields not given here take the defaults of Entry.
    std::vector<std::string> lines;
    for (int i = 0; i < n; ++i) {
        lines.push_back(langtest::entryXml({"LS_" + std::to_string(i), "t"}));
    }
    return langtest::fileXml(lines);
}

// Entry values: one file with the entry under test after a good one, loaded
// as the first language.
TEST_F(LangTable, EntryValuesAreReadAsTheFileFormatSays)
{
    // Fields an entry leaves out default to size 16, x 0 and left alignment, as the NORVANE_LIGHT
    // row shows. Style names become numbers (NorvaneX 1, LATIN 7, NORVANE_LIGHT 12), and so do
    // alignments: left 0, center 1, right 2. Names must match in full and in case. Numbers may
    // have a fraction, which is cut off, so "12.9" gives 12, but no sign or leading blank. The
    // largest accepted value is 2147483647; one more is an error.
    struct Case {
        const char* what;
        Entry entry;
        int result;         // of multiLangInit
        int fontstyle;      // expected record fields when result is 0
        int fontsize;
        int x;
        int alignment;
    } cases[] = {
        {"fraction truncated", {"LS_A", "a", "", "NorvaneX", "16", "12.9"}, 0, 1, 16, 12, 0},
        {"minus sign", {"LS_A", "a", "", "NorvaneX", "16", "-3"}, MULTILANG_ERR_VALUE, 0, 0, 0, 0},
        {"leading blank", {"LS_A", "a", "", "NorvaneX", "16", " 3"}, MULTILANG_ERR_VALUE, 0, 0, 0, 0},
        {"style in lower case", {"LS_A", "a", "", "latin"}, MULTILANG_ERR_VALUE, 0, 0, 0, 0},
        {"style by whole name", {"LS_A", "a", "", "NORVANE_LIGHT"}, 0, 12, 16, 0, 0},
        {"style prefix only", {"LS_A", "a", "", "NORVANE"}, MULTILANG_ERR_VALUE, 0, 0, 0, 0},
        {"right", {"LS_A", "a", "", "LATIN", "20", "5", "7", "right"}, 0, 7, 20, 5, 2},
        {"center", {"LS_A", "a", "", "LATIN", "20", "5", "7", "center"}, 0, 7, 20, 5, 1},
        {"alignment unknown", {"LS_A", "a", "", "LATIN", "20", "5", "7", "Right"}, MULTILANG_ERR_VALUE, 0, 0, 0, 0},
        {"size not a number", {"LS_A", "a", "", "LATIN", "x"}, MULTILANG_ERR_VALUE, 0, 0, 0, 0},
        {"size beyond 32 bits", {"LS_A", "a", "", "LATIN", "99999999999"}, MULTILANG_ERR_VALUE, 0, 0, 0, 0},
        {"size at the 32-bit end", {"LS_A", "a", "", "LATIN", "2147483647"}, 0, 7, 2147483647, 0, 0},
        {"x beyond 32 bits", {"LS_A", "a", "", "LATIN", "16", "2147483648"}, MULTILANG_ERR_VALUE, 0, 0, 0, 0},
        {"no text", {"LS_A", "", ""}, MULTILANG_ERR_VALUE, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this, the second and later rows would load over the language left by the row
        // before, and the check that LS_GOOD survives a failure would no longer be about a first
        // load.
        langtest::resetLanguage();
        langtest::writeLang(2, std::vector<Entry>{{"LS_GOOD", "good"}, c.entry});
        // multiLangInit is called directly because it returns the specific error code;
        // set_current_lang_by_id reports a failed load as -1.
        EXPECT_EQ(c.result, multiLangInit(langtest::langFile(2).c_str()));
        const langTextRecord_t* r = get_lang_struct_by_tag("LS_A");
        if (c.result != 0) {
            EXPECT_EQ(nullptr, r) << "a failed entry is never filed";
            EXPECT_STREQ("good", get_lang_str_by_tag("LS_GOOD")) << "entries before it stay";
            EXPECT_EQ(1, currentXml.count);
            continue;
        }
        ASSERT_NE(nullptr, r);
        EXPECT_EQ(c.fontstyle, r->fontstyle);
        EXPECT_EQ(c.fontsize, r->fontsize);
        EXPECT_EQ(c.x, r->x);
        EXPECT_EQ(c.alignment, r->alignment);
        EXPECT_STREQ("SID_LS_A", r->sid);
    }
}

// The four entries have three distinct tags, and the one-character tag checks that very short tags
// can be stored and found. Unknown and null tags give the same usable defaults: empty text, size
// 16, position 0,0 and left alignment. The sid is the exception and comes back null, so a caller
// has to check it.
TEST_F(LangTable, LookupsGiveTheRecordOrTheDefaults)
{
    langtest::writeLang(2, std::vector<Entry>{{"LS_RIGHT", "right", "", "LATIN", "20", "30", "40", "right"},
                                              {"LS_DUP", "first"},
                                              {"X", "one character"},
                                              {"LS_DUP", "second"}});
    ASSERT_EQ(0, set_current_lang_by_id(2));
    EXPECT_STREQ("second", get_lang_str_by_tag("LS_DUP")) << "the later duplicate wins";
    EXPECT_STREQ("one character", get_lang_str_by_tag("X"));
    EXPECT_EQ(LITE_LABEL_RIGHT, get_lang_alignment_by_tag("LS_RIGHT"));
    EXPECT_STREQ("LATIN", get_lang_font_by_tag("LS_RIGHT"));
    EXPECT_EQ(20, get_lang_font_size_by_tag("LS_RIGHT"));
    EXPECT_EQ(30, get_lang_Xpos_by_tag("LS_RIGHT"));
    EXPECT_EQ(40, get_lang_Ypos_by_tag("LS_RIGHT"));
    EXPECT_STREQ("SID_LS_RIGHT", get_sid_by_tag("LS_RIGHT"));

    // The cast is needed because the loop's list must have a single element type; a bare nullptr
    // next to a string literal would not compile.
    for (const char* tag : {"LS_NOT_THERE", static_cast<const char*>(nullptr)}) {
        EXPECT_STREQ("", get_lang_str_by_tag(tag));
        EXPECT_EQ(16, get_lang_font_size_by_tag(tag));
        EXPECT_STREQ("NORVANEXRG_1_0_5_CID", get_lang_font_by_tag(tag));
        EXPECT_EQ(0, get_lang_Xpos_by_tag(tag));
        EXPECT_EQ(0, get_lang_Ypos_by_tag(tag));
        EXPECT_EQ(LITE_LABEL_LEFT, get_lang_alignment_by_tag(tag));
        EXPECT_EQ(nullptr, get_sid_by_tag(tag));
    }
    // The getters that take a record instead of a tag accept null as well and give the same
    // defaults.
    EXPECT_EQ(16, get_lang_font_size(nullptr));
    EXPECT_STREQ("NORVANEXRG_1_0_5_CID", get_lang_font(nullptr));
    EXPECT_EQ(LITE_LABEL_LEFT, get_lang_alignment(nullptr));
}

// The hash adds character codes to the tag's length and takes the sum modulo 40, so results lie
// between 0 and 39. "X" gives (88 + 1) % 40 = 9, and "LS_UPDATED", ten characters long, gives (68
// + 69 + 10) % 40 = 27. The empty tag has nothing to add and gives 0.
TEST_F(LangTable, ShortTagsHashWithTheMissingCharactersAsZero)
{
    EXPECT_EQ(0u, multilang_hash(""));
    EXPECT_EQ((static_cast<unsigned>('X') + 1) % 40, multilang_hash("X"));
    EXPECT_EQ((static_cast<unsigned>('D') + 'E' + 10) % 40, multilang_hash("LS_UPDATED"));
}

// The third entry has no ylocation, so loading stops there and LS_FOUR is not read either. With no
// earlier language to fall back on, the two good entries stay usable and the table counts as
// ready, although the call returns -1 and the current language id stays 0.
TEST_F(LangTable, AFirstLanguageWithABadThirdEntryKeepsTwo)
{
    langtest::writeLang(2, langtest::fileXml(std::vector<std::string>{
                               langtest::entryXml({"LS_ONE", "one"}),
                               langtest::entryXml({"LS_TWO", "two"}),
                               "<TEXTE id=\"LS_THREE\" sid=\"SID_LS_THREE\" fontstyle=\"LATIN\" fontsize=\"16\" "
                               "xlocation=\"0\" alignment=\"left\">three</TEXTE>",
                               langtest::entryXml({"LS_FOUR", "four"})}));
    EXPECT_EQ(-1, set_current_lang_by_id(2));
    EXPECT_EQ(2, currentXml.count);
    EXPECT_EQ(MULTILANG_STATE_READY, currentXml.state);
    EXPECT_STREQ("two", get_lang_str_by_tag("LS_TWO"));
    EXPECT_STREQ("", get_lang_str_by_tag("LS_THREE"));
    EXPECT_EQ(0u, get_current_lang_id());
}

// HEADER has an id but comes before the first TEXTE, so it is skipped. OTHER comes after it and is
// stored like any entry, despite its name. The XML comment adds nothing, which leaves a count of
// 2.
TEST_F(LangTable, EntriesStartAtTheFirstTexteElementAndEveryElementAfterItCounts)
{
    langtest::writeLang(2, langtest::fileXml(std::vector<std::string>{
                               "<HEADER id=\"LS_BEFORE\">not an entry</HEADER>",
                               "<!-- a comment -->",
                               langtest::entryXml({"LS_FIRST", "first"}),
                               "<OTHER id=\"LS_OTHER\" sid=\"SID_LS_OTHER\" fontstyle=\"SYMBOL\" fontsize=\"9\" "
                               "xlocation=\"1\" ylocation=\"2\" alignment=\"center\">other</OTHER>"}));
    ASSERT_EQ(0, set_current_lang_by_id(2));
    EXPECT_STREQ("", get_lang_str_by_tag("LS_BEFORE"));
    EXPECT_STREQ("first", get_lang_str_by_tag("LS_FIRST"));
    EXPECT_STREQ("other", get_lang_str_by_tag("LS_OTHER"));
    EXPECT_EQ(2, currentXml.count);
}

// Bad files: the call fails, one error line names the file, the language
// in use stays, and a good file loads afterwards.
TEST_F(LangTable, BadFilesFailAndLeaveTheLanguageInUse)
{
    // Language 2 is loaded from this text before each bad file, so every row tests a switch rather
    // than a first load. LS_KEPT then proves that the old language still answers.
    const std::string good = langtest::fileXml(std::vector<Entry>{{"LS_KEPT", "kept"}});
    struct Case {
        const char* what;
        std::string content;
        bool present;
    } cases[] = {
        {"not well-formed", "<LANGUAGE><TEXTE id=\"LS_A\"></LANGUAGE>", true},
        {"invalid UTF-8", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<L>" + langtest::entryXml({"LS_A", "a\xff\xfe"}) +
                              "</L>",
         true},
        {"no TEXTE", "<LANGUAGE><TEXT id=\"LS_A\">a</TEXT></LANGUAGE>", true},
        {"empty text", langtest::fileXml(std::vector<Entry>{{"LS_A", ""}}), true},
        {"no sid",
         "<L><TEXTE id=\"LS_A\" fontstyle=\"LATIN\" fontsize=\"1\" xlocation=\"0\" ylocation=\"0\" "
         "alignment=\"left\">a</TEXTE></L>",
         true},
        {"huge fontsize", langtest::fileXml(std::vector<Entry>{{"LS_A", "a", "", "LATIN", "99999999999"}}), true},
        {"empty file", "", true},
        {"no file", "", false},
        {"beyond 4 MB", good + "<!--" + std::string(4 * 1024 * 1024, '-') + "-->", true},
        {"more than 20000 entries", manyEntries(20001), true},
    };
    const std::string log = keyroot::resolve("/tmp/lang-bad.log");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        langtest::resetLanguage();
        langtest::writeLang(2, good);
        ASSERT_EQ(0, set_current_lang_by_id(2));
        if (c.present) {
            langtest::writeLang(3, c.content);
        } else {
            // The end of the previous row wrote a good file for language 3, so the "no file" row
            // has to delete it to have anything to test.
            langtest::removeLang(3);
        }
        // Logging starts after language 2 has loaded, so the captured lines belong to the failing
        // load of language 3 alone.
        langtest::startLog(log);
        EXPECT_EQ(-1, set_current_lang_by_id(3));
        const std::vector<std::string> lines = langtest::stopLog(log);
        int naming = 0;
        for (const std::string& l : lines) {
            // Only lines with both ERROR and the file name count. The sum must be exactly 1, so a
            // second error line naming the same file fails the test just as a missing one does.
            naming += l.find("ERROR") != std::string::npos && l.find("0x03.xml") != std::string::npos ? 1 : 0;
        }
        EXPECT_EQ(1, naming);
        EXPECT_EQ(2u, get_current_lang_id());
        EXPECT_STREQ("kept", get_lang_str_by_tag("LS_KEPT"));
        EXPECT_EQ(MULTILANG_STATE_EMPTY, candidateXml.state) << "a failed candidate is released";

        // The same number is loaded again from a good file, which shows that a failure is not
        // remembered and that the released candidate can be used again.
        langtest::writeLang(3, std::vector<Entry>{{"LS_NEW", "new"}});
        EXPECT_EQ(0, set_current_lang_by_id(3));
        EXPECT_STREQ("new", get_lang_str_by_tag("LS_NEW"));
    }
}

// After each switch the new document must be in currentXml with its single entry, and candidateXml
// must be empty with a null document. Going 2, 3, 2 also checks that a language replaced earlier
// can be loaded again.
TEST_F(LangTable, SwitchingBackAndForthKeepsOneDocumentInUse)
{
    EXPECT_STREQ("None", get_current_lang_str());
    langtest::writeLang(2, std::vector<Entry>{{"LS_T", "two"}});
    langtest::writeLang(3, std::vector<Entry>{{"LS_T", "three"}});
    for (unsigned id : {2u, 3u, 2u}) {
        ASSERT_EQ(0, set_current_lang_by_id(id));
        EXPECT_EQ(id, get_current_lang_id());
        EXPECT_STREQ(id == 2 ? "two" : "three", get_lang_str_by_tag("LS_T"));
        EXPECT_EQ(MULTILANG_STATE_READY, currentXml.state);
        EXPECT_EQ(1, currentXml.count);
        EXPECT_EQ(MULTILANG_STATE_EMPTY, candidateXml.state);
        EXPECT_EQ(nullptr, candidateXml.doc);
    }
    EXPECT_STREQ("English-UK", get_current_lang_str());
    // With its file gone, language 2 could not be loaded, so the 0 below shows that asking for the
    // current language returns without touching the file.
    langtest::removeLang(2);
    EXPECT_EQ(0, set_current_lang_by_id(2)) << "the language in use is not read again";

    // Releasing brings back the state before any load: id 0, the name "None" and empty texts.
    release_lang_str();
    EXPECT_EQ(0u, get_current_lang_id());
    EXPECT_STREQ("None", get_current_lang_str());
    EXPECT_STREQ("", get_lang_str_by_tag("LS_T"));
}

// Validity and loading are separate. Number 7 is not valid, yet its file loads and the call
// returns 0; only the name then reads "invalid lang id". The Asian languages are exactly 10 to 13,
// checked over 0 to 39 so that both edges are covered.
TEST_F(LangTable, LanguageNumbersAndNames)
{
    EXPECT_EQ(28u, sizeof multi_language_enum_names / sizeof multi_language_enum_names[0]);
    // The trailing blank is part of the stored name, so code comparing against this table has to
    // include it.
    EXPECT_STREQ("JAPANISCH ", multi_language_enum_names[11].name);
    struct Case {
        unsigned id;
        int valid;
    } cases[] = {{0, 0}, {1, 1}, {7, 0}, {9, 1}, {15, 0}, {16, 0}, {22, 0}, {25, 0}, {26, 0}, {27, 1}, {33, 1}, {34, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(c.valid, is_lang_id_valid(c.id)) << c.id;
    }
    for (unsigned id = 0; id < 40; ++id) {
        EXPECT_EQ(id >= 10 && id <= 13 ? 1 : 0, is_asian_language(id)) << id;
    }
    langtest::writeLang(27, std::vector<Entry>{{"LS_T", "t"}});
    ASSERT_EQ(0, set_current_lang_by_id(27));
    EXPECT_STREQ("Slovak", get_current_lang_str());
    EXPECT_EQ(0, is_arabic_language());
    langtest::writeLang(7, std::vector<Entry>{{"LS_T", "t"}});
    ASSERT_EQ(0, set_current_lang_by_id(7));
    EXPECT_STREQ("invalid lang id", get_current_lang_str());
    langtest::writeLang(9, std::vector<Entry>{{"LS_T", "t"}});
    ASSERT_EQ(0, set_current_lang_by_id(9));
    EXPECT_EQ(1, is_arabic_language());
    // File names carry the language number as two hex digits, so 27 becomes 0x1B. The root prefix
    // is cut off because it depends on where the test runs.
    EXPECT_EQ(langtest::langFile(0x1B).substr(keyroot::root().size()), "/usr/local/share/zol/lang/0x1B.xml");
}

// Both files lack the tag. Three lookups in language 2 log one line, and two lookups in language 3
// log one more, which makes 2. A count of 5 would mean every lookup logs, and 1 that the switch
// did not start afresh.
TEST_F(LangTable, AMissingTextIsLoggedOncePerTagAndLanguage)
{
    langtest::writeLang(2, std::vector<Entry>{{"LS_T", "t"}});
    langtest::writeLang(3, std::vector<Entry>{{"LS_T", "t"}});
    const std::string log = keyroot::resolve("/tmp/lang-missing.log");
    langtest::startLog(log);
    ASSERT_EQ(0, set_current_lang_by_id(2));
    for (int i = 0; i < 3; ++i) {
        get_lang_str_by_tag("LS_MISSING_ONCE");
    }
    ASSERT_EQ(0, set_current_lang_by_id(3));
    get_lang_str_by_tag("LS_MISSING_ONCE");
    get_lang_str_by_tag("LS_MISSING_ONCE");
    int warned = 0;
    for (const std::string& l : langtest::stopLog(log)) {
        warned += l.find("LS_MISSING_ONCE") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(2, warned);
}

}  // namespace
