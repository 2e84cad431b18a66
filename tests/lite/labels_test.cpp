// Labels and fonts: wrapping and line counts, alignment and right-to-left
// layout seen in pixels, stored strings, fonts by name.
#include "ui_harness.h"

#include <stdlib.h>
#include <unistd.h>

#include <string>

using namespace keytest::ui;

namespace {

// DejaVu's full block: its ink is a solid rectangle, so where the text lies
// can be read off the screen exactly.
const std::string kBlock = "\xE2\x96\x88";

// White labels on an opaque black window, so text can be found by looking for pure white pixels.
// label() builds the widget, width() measures with the same font, and ink() finds where the text
// landed.
class Labels : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        win_ = window(0, 0, 240, 320, false, 255, DFBColor{0xFF, 0, 0, 0});
        ASSERT_NE(nullptr, win_);
    }

    // The label belongs to the window's box, so a test that reuses the area destroys it with
    // lite_destroy_box first. Failures are recorded but do not stop the test.
    LiteLabel* label(int x, int y, int w, int h, const std::string& text)
    {
        LiteLabel* l = nullptr;
        const DFBRectangle rect{x, y, w, h};
        EXPECT_EQ(DFB_OK, lite_new_label(win_->box, &rect, nullptr, 16, &l));
        EXPECT_EQ(DFB_OK, lite_set_label_font(l, "NORVANEXRG_1_0_5_CID", LITE_FONT_PLAIN, 16,
                                              static_cast<DFBFontAttributes>(0x80)));
        const DFBColor white{0xFF, 0xFF, 0xFF, 0xFF};
        lite_set_label_color(l, &white);
        lite_set_label_text(l, text.c_str());
        return l;
    }

    // Name, style, size and attributes must match those in label(), because the box widths worked
    // out from this measure are expected to fit to the pixel. The length -1 means the whole
    // string.
    int width(const std::string& s)
    {
        LiteFont* font = nullptr;
        IDirectFBFont* f = nullptr;
        EXPECT_EQ(DFB_OK, lite_get_font("NORVANEXRG_1_0_5_CID", LITE_FONT_PLAIN, 16,
                                        static_cast<DFBFontAttributes>(0x80), &font));
        EXPECT_EQ(DFB_OK, lite_font(font, &f));
        int w = 0;
        f->GetStringWidth(f, s.c_str(), -1, &w);
        return w;
    }

    // First and last column of white ink on screen row y between x0 and x1.
    std::pair<int, int> ink(int y, int x0, int x1)
    {
        // The screen is fetched once for the whole row. Only pure white counts, so softened glyph
        // edges are passed over, and a row without ink gives -1 for both ends.
        const std::vector<uint32_t> px = screen();
        int first = -1;
        int last = -1;
        for (int x = x0; x <= x1; ++x) {
            if (px[static_cast<size_t>(y) * kScreenWidth + static_cast<size_t>(x)] == argb(0xFF, 0xFF, 0xFF, 0xFF)) {
                if (first < 0) {
                    first = x;
                }
                last = x;
            }
        }
        return {first, last};
    }

    LiteWindow* win_ = nullptr;
};

TEST_F(Labels, WrapsAtTheBoxWidthAndCountsLines)
{
    const int word = width("word");
    // The space is measured inside a text, as what "word word" takes beyond two single words, so
    // the sum 2 * word + space is exactly the width of that text.
    const int space = width("word word") - 2 * word;
    struct Case {
        const char* what;
        std::string text;
        int boxWidth;
        int lines;
    };
    const Case cases[] = {
        {"no text", "", 200, 0},
        {"fits", "word word", 2 * word + space, 1},
        {"one pixel short", "word word", 2 * word + space - 1, 2},
        {"three words, two per line", "word word word", 2 * word + space + 2, 2},
        {"explicit line break", "word\nword", 200, 2},
        {"an empty line between paragraphs is kept", "word\n\nword", 200, 3},
        {"a closing line break adds no line", "word\n", 200, 1},
        {"word wider than the box is broken", "wordwordwordword", 2 * word, 2},
        {"runs of spaces count once", "word    word", 2 * word + space, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The height stays at 64 in every case, so only the text and the width decide the count.
        LiteLabel* l = label(0, 0, c.boxWidth, 64, c.text);
        EXPECT_EQ(c.lines, lite_get_label_total_lines(l));
        lite_destroy_box(LITE_BOX(l));
    }

    // The second text continues the first, on the next line after a break.
    LiteLabel* l = label(0, 0, 200, 64, "word");
    // The texts join without a gap, making "wordword" on one line. In the second check the break
    // is no longer at the end of the whole text, so unlike a closing one it adds a line.
    lite_set_label_text2(l, "word");
    EXPECT_EQ(1, lite_get_label_total_lines(l));
    lite_set_label_text(l, "word\n");
    EXPECT_EQ(2, lite_get_label_total_lines(l));
}

TEST_F(Labels, LineLimitCutsDrawingButNotTheCount)
{
    const std::string text = kBlock + "\n" + kBlock + "\n" + kBlock;
    // Sized as the pages size a label: lines times the font size, plus 2.
    const int lineHeight = 16;
    LiteLabel* l = label(10, 10, 100, 3 * lineHeight + 2, text);
    lite_update_box(LITE_BOX(l), nullptr);
    // This is the middle row of the third line: 10 + 32 + 8 = 50. The same sum for the second line
    // gives 34.
    const int third = 10 + 2 * lineHeight + lineHeight / 2;
    EXPECT_NE(-1, ink(third, 10, 109).first);

    // The limit is set after a first draw, so the update must also clear the third line's old ink,
    // while the count stays at 3.
    lite_set_label_max_line(l, 2);
    lite_update_box(LITE_BOX(l), nullptr);
    EXPECT_EQ(3, lite_get_label_total_lines(l));
    EXPECT_EQ(-1, ink(third, 10, 109).first);
    EXPECT_NE(-1, ink(10 + lineHeight + lineHeight / 2, 10, 109).first);
}

TEST_F(Labels, LinesFollowAtTheFontSizeSoEveryLineFitsTheBoxThePagesSize)
{
    // Upper half blocks: one separate run of ink per line in a column.
    const std::string half = "\xE2\x96\x80";
    struct Case {
        int size;
        int lines;
    };
    for (const Case c : {Case{16, 3}, Case{20, 5}}) {
        SCOPED_TRACE(c.size);
        std::string text = half;
        for (int i = 1; i < c.lines; ++i) {
            text += "\n" + half;
        }
        const int boxY = 10;
        LiteLabel* l = label(20, boxY, 100, c.lines * c.size + 2, text);
        // label() always sets size 16, so the size of the case is applied here. The box height
        // already follows it: 3 * 16 + 2 = 50 and 5 * 20 + 2 = 102.
        lite_set_label_font(l, "NORVANEXRG_1_0_5_CID", LITE_FONT_PLAIN, c.size, static_cast<DFBFontAttributes>(0x80));
        lite_update_box(win_->box, nullptr);
        const std::vector<uint32_t> px = screen();
        std::vector<int> starts;
        bool inInk = false;
        for (int y = 0; y < kScreenHeight; ++y) {
            // Column 24 is four pixels inside the label, past any side bearing of the block. Each
            // change from no ink to ink marks the top of a line.
            const bool on = px[static_cast<size_t>(y) * kScreenWidth + 24] == argb(0xFF, 0xFF, 0xFF, 0xFF);
            if (on && !inInk) {
                starts.push_back(y);
            }
            inInk = on;
        }
        ASSERT_EQ(static_cast<size_t>(c.lines), starts.size());
        EXPECT_GE(starts[0], boxY);
        for (int i = 1; i < c.lines; ++i) {
            // The distance must be exactly the font size, not the font's own line height: at size
            // 20 the tops lie 20, 40, 60 and 80 rows below the first.
            EXPECT_EQ(starts[0] + i * c.size, starts[static_cast<size_t>(i)]);
        }
        lite_destroy_box(LITE_BOX(l));
        lite_update_box(win_->box, nullptr);
    }
}

TEST_F(Labels, AlignmentAndRightToLeftPlaceTheTextInTheBox)
{
    const std::string text = kBlock + kBlock;
    const int w = width(text);
    struct Case {
        const char* what;
        LiteLabelAlignment align;
        int arabic;
        int firstInk;  // relative to the box, -1 = do not check
    };
    const int boxX = 20;
    const int boxW = 200;
    // Right-to-left swaps what left and right mean. With a text 20 wide in the box of 200, right
    // or right-to-left alone starts at 180, centre at 90, and both together at 0.
    const Case cases[] = {
        {"left", LITE_LABEL_LEFT, 0, 0},
        {"right", LITE_LABEL_RIGHT, 0, boxW - w},
        {"centre", LITE_LABEL_CENTER, 0, (boxW - w) / 2},
        {"right-to-left starts at the right", LITE_LABEL_LEFT, 1, boxW - w},
        {"right-to-left, right aligned, ends at the left", LITE_LABEL_RIGHT, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LiteLabel* l = label(boxX, 40, boxW, 30, text);
        lite_set_label_alignment(l, c.align);
        lite_set_label_arabic(l, c.arabic);
        lite_update_box(LITE_BOX(l), nullptr);
        // Row 48 is eight below the label's top, in the middle of a 16 pixel line, where the block
        // is solid.
        const auto extent = ink(48, boxX, boxX + boxW - 1);
        ASSERT_NE(-1, extent.first);
        // The block glyph may keep a pixel of side bearing.
        EXPECT_NEAR(boxX + c.firstInk, extent.first, 2);
        EXPECT_NEAR(w, extent.second - extent.first + 1, 3);
        // Destroying the label and redrawing removes its ink, which would otherwise widen the
        // extent found in the next case.
        lite_destroy_box(LITE_BOX(l));
        lite_update_box(win_->box, nullptr);
    }
}

TEST_F(Labels, RightToLeftLinesRunFromTheRightEdge)
{
    // Two words: in a right-to-left line the first word is the right one.
    const std::string text = kBlock + " " + "x";
    LiteLabel* l = label(0, 100, 240, 30, text);
    lite_set_label_arabic(l, 1);
    lite_update_box(LITE_BOX(l), nullptr);
    const auto extent = ink(108, 0, 239);
    ASSERT_NE(-1, extent.first);
    EXPECT_NEAR(239, extent.second, 2);  // the block hugs the right edge
}

TEST_F(Labels, SecondTextShowsInTheSecondColour)
{
    LiteLabel* l = label(0, 150, 240, 30, kBlock);
    const DFBColor red{0xFF, 0xFF, 0, 0};
    lite_set_label_color2(l, &red);
    lite_set_label_text2(l, kBlock.c_str());
    lite_update_box(LITE_BOX(l), nullptr);
    // Both colours are looked for in one row through the middle of the line, so the second text
    // must follow on the same line and leave the first one white.
    bool white = false;
    bool redSeen = false;
    for (int x = 0; x < 240; ++x) {
        white = white || pixel(x, 158) == argb(0xFF, 0xFF, 0xFF, 0xFF);
        redSeen = redSeen || pixel(x, 158) == argb(0xFF, 0xFF, 0, 0);
    }
    EXPECT_TRUE(white);
    EXPECT_TRUE(redSeen);
}

TEST_F(Labels, StoredStringIdIsReturnedExactly)
{
    LiteLabel* l = label(0, 0, 100, 20, "x");
    // The id is an empty string, not null, before it is set, and the same holds when the label
    // itself is null, so callers may compare it without a check.
    ASSERT_NE(nullptr, lite_get_label_sid(l));
    EXPECT_STREQ("", lite_get_label_sid(l));
    std::string sid = "LS_MAINHERO_VEHICLESTATUSTITLE";
    lite_set_label_sid(l, sid.c_str());
    sid[0] = 'X';  // the label keeps its own copy
    EXPECT_STREQ("LS_MAINHERO_VEHICLESTATUSTITLE", lite_get_label_sid(l));
    lite_set_label_sid(l, "");
    EXPECT_STREQ("", lite_get_label_sid(l));
    EXPECT_STREQ("", lite_get_label_sid(nullptr));
    EXPECT_EQ(LITE_TYPE_LABEL, LITE_BOX(l)->type);
    // The number is pinned besides the name, so a renumbered type constant fails here.
    EXPECT_EQ(0x8004, LITE_BOX(l)->type);
}

TEST_F(Labels, FontsResolveByNameAreCachedAndFallBack)
{
    LiteFont* a = nullptr;
    LiteFont* b = nullptr;
    LiteFont* bigger = nullptr;
    LiteFont* missing = nullptr;
    const auto attr = static_cast<DFBFontAttributes>(0x80);
    ASSERT_EQ(DFB_OK, lite_get_font("NORVANERG_3_000", LITE_FONT_PLAIN, 16, attr, &a));
    ASSERT_EQ(DFB_OK, lite_get_font("NORVANERG_3_000", LITE_FONT_PLAIN, 16, attr, &b));
    ASSERT_EQ(DFB_OK, lite_get_font("NORVANERG_3_000", LITE_FONT_PLAIN, 24, attr, &bigger));
    // An unknown name is not an error: the call succeeds and hands out the default font.
    ASSERT_EQ(DFB_OK, lite_get_font("NO_SUCH_FONT", LITE_FONT_PLAIN, 16, attr, &missing));
    // The same name, style, size and attributes give the same object, while another size gives a
    // different one.
    EXPECT_EQ(a, b);
    EXPECT_NE(a, bigger);
    IDirectFBFont* fa = nullptr;
    IDirectFBFont* fbig = nullptr;
    IDirectFBFont* fmissing = nullptr;
    ASSERT_EQ(DFB_OK, lite_font(a, &fa));
    ASSERT_EQ(DFB_OK, lite_font(bigger, &fbig));
    ASSERT_EQ(DFB_OK, lite_font(missing, &fmissing));
    int wa = 0;
    int wbig = 0;
    int wmissing = 0;
    fa->GetStringWidth(fa, "Range 250 km", -1, &wa);
    fbig->GetStringWidth(fbig, "Range 250 km", -1, &wbig);
    fmissing->GetStringWidth(fmissing, "Range 250 km", -1, &wmissing);
    EXPECT_GT(wa, 0);
    EXPECT_GT(wbig, wa);
    // The stand-in of every regular face and the default font are the same
    // TrueType font, so the fallback measures alike.
    EXPECT_EQ(wa, wmissing);
    EXPECT_EQ(DFB_INVARG, lite_font(nullptr, &fa));
}

// Width of a text in a font by name, or -1.
int widthIn(const char* name, LiteFontStyle style, const char* text)
{
    LiteFont* font = nullptr;
    IDirectFBFont* f = nullptr;
    // lite_font runs only when the lookup succeeded, so it is never handed the null font. -1
    // cannot be mistaken for a measured width.
    if (lite_get_font(name, style, 16, static_cast<DFBFontAttributes>(0x80), &font) != DFB_OK ||
        lite_font(font, &f) != DFB_OK) {
        return -1;
    }
    int w = -1;
    f->GetStringWidth(f, text, -1, &w);
    return w;
}

TEST_F(Labels, PacFontIsTakenBeforeTheTrueTypeOfTheSameName)
{
    const char* text = "Range 250 km";
    const int pac = widthIn("LATIN", LITE_FONT_PLAIN, text);
    const int bold = widthIn("NORVANEBDCN_3_000", LITE_FONT_PLAIN, text);
    ASSERT_GT(pac, 0);
    // The width is what tells the two files apart below, so the test has no meaning if both fonts
    // measure the same.
    ASSERT_NE(pac, bold) << "the two fonts must measure apart";
    // The font module takes the files whose name ends in a .pac font name.
    const std::string folder = std::string(getenv("KEY_ROOT")) + LITE_FONT_FOLDER;
    // TWICE_LATIN exists both as a .pac and as a .ttf that points to a different font, so its
    // width shows which file was opened. TTF_ONLY has no .pac and must reach the TrueType file.
    // symlink fails on an existing name, so the font folder must not already hold these links.
    ASSERT_EQ(0, symlink((folder + "/LATIN.pac").c_str(), (folder + "/TWICE_LATIN.pac").c_str()));
    ASSERT_EQ(0, symlink((folder + "/NORVANEBDCN_3_000.ttf").c_str(), (folder + "/TWICE_LATIN.ttf").c_str()));
    ASSERT_EQ(0, symlink((folder + "/NORVANEBDCN_3_000.ttf").c_str(), (folder + "/TTF_ONLY.ttf").c_str()));
    EXPECT_EQ(pac, widthIn("TWICE_LATIN", LITE_FONT_PLAIN, text));
    EXPECT_EQ(bold, widthIn("TTF_ONLY", LITE_FONT_PLAIN, text));
}

TEST_F(Labels, FontStylesAreFontsOfTheirOwn)
{
    LiteFont* plain = nullptr;
    LiteFont* italic = nullptr;
    LiteFont* bold = nullptr;
    const auto attr = static_cast<DFBFontAttributes>(0x80);
    ASSERT_EQ(DFB_OK, lite_get_font("NORVANERG_3_000", LITE_FONT_PLAIN, 16, attr, &plain));
    ASSERT_EQ(DFB_OK, lite_get_font("NORVANERG_3_000", LITE_FONT_ITALIC, 16, attr, &italic));
    ASSERT_EQ(DFB_OK, lite_get_font("NORVANERG_3_000", LITE_FONT_BOLD, 16, attr, &bold));
    // The style is part of what identifies a font, so the same name and size must not return the
    // cached plain one.
    EXPECT_NE(plain, italic);
    EXPECT_NE(plain, bold);
    EXPECT_GT(widthIn("NORVANERG_3_000", LITE_FONT_ITALIC, "Range"), 0);
    EXPECT_GT(widthIn("NORVANERG_3_000", LITE_FONT_BOLD, "Range"), 0);

    // A label in a styled font draws its text.
    LiteLabel* l = label(0, 200, 240, 30, kBlock);
    // The combined style is tried through a label, so that drawing is covered and not only
    // measuring. Row 208 is eight below the label's top, in the middle of its line.
    lite_set_label_font(l, "NORVANERG_3_000", LITE_FONT_BOLD_ITALIC, 16, attr);
    lite_update_box(LITE_BOX(l), nullptr);
    EXPECT_NE(-1, ink(208, 0, 239).first);
}

}  // namespace
