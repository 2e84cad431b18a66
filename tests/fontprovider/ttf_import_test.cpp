// The TrueType import of the .pac writer: letters of DejaVu Sans carried
// into .pac main contours render through the engine (the module's request)
// with the ink and place of FreeType's own rendering of the same outline,
// and the writer tool makes such a font from its command line.
#include "glyph_request.h"
#include "pac_font.h"
#include "program_start.h"
#include "standin_fonts.h"
#include "temp_board.h"
#include "ttf_import.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <gtest/gtest.h>

#include <fcntl.h>
#include <math.h>
#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr int kCell = 32;

// A coverage image of the cell, 0..255.
using Cell = std::vector<int>;

struct Ink {
    double sum = 0;
    double cx = 0;
    double cy = 0;
};

Ink inkOf(const Cell& c)
{
    Ink k;
    for (int y = 0; y < kCell; ++y) {
        for (int x = 0; x < kCell; ++x) {
            const double v = c[static_cast<size_t>(y * kCell + x)];
            k.sum += v;
            k.cx += v * (x + 0.5);
            k.cy += v * (y + 0.5);
        }
    }
    if (k.sum > 0) {
        k.cx /= k.sum;
        k.cy /= k.sum;
    }
    return k;
}

// FreeType's unhinted rendering, laid in the cell as the importer lays the
// outline: the ascender-to-descender span fills the cell, x from 0.
Cell freetypeCell(FT_Face face, uint32_t code)
{
    Cell out(static_cast<size_t>(kCell * kCell), 0);
    const double span = face->ascender - face->descender;
    const double pxPerUnit = kCell / span;
    FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(lround(kCell * 64.0 * face->units_per_EM / span)), 72, 72);
    // The baseline lies ascender x scale pixels down the cell; FreeType's
    // lies on a row boundary, so the outline moves up by the fraction.
    const double baseline = face->ascender * pxPerUnit;
    const int row = static_cast<int>(ceil(baseline));
    FT_Vector delta{0, static_cast<FT_Pos>(lround((row - baseline) * 64))};
    FT_Set_Transform(face, nullptr, &delta);
    if (FT_Load_Char(face, code, FT_LOAD_NO_HINTING | FT_LOAD_RENDER) != 0) {
        return out;
    }
    const FT_Bitmap& b = face->glyph->bitmap;
    for (unsigned r = 0; r < b.rows; ++r) {
        for (unsigned c = 0; c < b.width; ++c) {
            const int x = face->glyph->bitmap_left + static_cast<int>(c);
            const int y = row - face->glyph->bitmap_top + static_cast<int>(r);
            if (x >= 0 && x < kCell && y >= 0 && y < kCell) {
                out[static_cast<size_t>(y * kCell + x)] = b.buffer[r * static_cast<unsigned>(b.pitch) + c];
            }
        }
    }
    return out;
}

Cell zefCell(fonttest::GlyphRun& run, uint32_t code)
{
    Cell out(static_cast<size_t>(kCell * kCell), 0);
    if (run.run(code) != 0) {
        return out;
    }
    for (int y = 0; y < kCell; ++y) {
        for (int x = 0; x < kCell; ++x) {
            out[static_cast<size_t>(y * kCell + x)] = run.at(x, y);
        }
    }
    return out;
}

struct Face {
    FT_Library lib = nullptr;
    FT_Face face = nullptr;
    Face()
    {
        if (FT_Init_FreeType(&lib) == 0) {
            FT_New_Face(lib, pacw::kStandInSource, 0, &face);
        }
    }
    ~Face()
    {
        if (face != nullptr) {
            FT_Done_Face(face);
        }
        if (lib != nullptr) {
            FT_Done_FreeType(lib);
        }
    }
};

}  // namespace

TEST(TrueTypeImport, LettersRenderWithFreeTypesInkAndPlace)
{
    Face ft;
    ASSERT_NE(ft.face, nullptr);
    const std::vector<uint32_t> codes = {'H', 'o', 'g', 'A', 'e', '@', '?', 0xE9};
    pacw::Font font;
    ASSERT_EQ(pacw::importTrueType(pacw::kStandInSource, codes, font), 0);
    EXPECT_EQ(font.glyphs.size(), codes.size() + 1);  // and the empty glyph 0
    fonttest::GlyphRun run(font, kCell);
    for (uint32_t code : codes) {
        const Cell ours = zefCell(run, code);
        const Cell theirs = freetypeCell(ft.face, code);
        const Ink a = inkOf(ours);
        const Ink b = inkOf(theirs);
        ASSERT_GT(b.sum, 0) << code;
        double difference = 0;
        for (size_t i = 0; i < ours.size(); ++i) {
            difference += abs(ours[i] - theirs[i]);
        }
        // The same ink, up to the engine's inclusive spans (every span and
        // every shape's last row keep the subsample of their closing
        // crossing: about a tenth more at this size), the same place
        // within half a pixel, and pixels that differ only along the edges.
        EXPECT_GT(a.sum / b.sum, 0.98) << "code " << code;
        EXPECT_LT(a.sum / b.sum, 1.2) << "code " << code;
        EXPECT_NEAR(a.cx, b.cx, 0.5) << "code " << code;
        EXPECT_NEAR(a.cy, b.cy, 0.5) << "code " << code;
        EXPECT_LT(difference / b.sum, 0.3) << "code " << code;
        // The advance is FreeType's, rounded to whole pixels by the engine.
        ASSERT_EQ(FT_Load_Char(ft.face, code, FT_LOAD_NO_SCALE), 0);
        const double advance = ft.face->glyph->advance.x * kCell / double(ft.face->ascender - ft.face->descender);
        EXPECT_NEAR(run.req.glyphWidth, advance, 1.0) << "code " << code;
    }
}

TEST(TrueTypeImport, WriterToolMakesAFontOfTheGivenCodes)
{
    keytest::TempBoard board;
    const std::string out = board.path("/tmp/LATIN.pac");
    // Codes in any order: the encoding's ranges are written sorted.
    const auto pacwriter = [](const std::vector<std::string>& args) {
        keytest::ProgramSpec spec;
        spec.program = keytest::binDir() + "/pacwriter";
        spec.argv = {"pacwriter"};
        spec.argv.insert(spec.argv.end(), args.begin(), args.end());
        const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
        spec.stderrFd = null;
        const int code = keytest::runProgram(spec);
        close(null);
        return code;
    };
    ASSERT_EQ(pacwriter({"--ttf", pacw::kStandInSource, "--codes", "43,3F,41-42", out}), 0);
    std::ifstream in(out, std::ios::binary);
    const std::vector<uint8_t> image((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    uint32_t glyphs = 0;
    ASSERT_EQ(GetNumOfGlyphSized(image.data(), static_cast<uint32_t>(image.size()), &glyphs), 0);
    EXPECT_EQ(glyphs, 5u);
    pacw::Font font;
    ASSERT_EQ(pacw::importTrueType(pacw::kStandInSource, {'C', '?', 'A', 'B'}, font), 0);
    EXPECT_EQ(image, pacw::writePac(font));
    fonttest::GlyphRun run(font, 24);
    for (uint32_t code : {uint32_t{'?'}, uint32_t{'A'}, uint32_t{'B'}, uint32_t{'C'}}) {
        ASSERT_EQ(run.run(code), 0) << code;
        EXPECT_GT(run.req.glyphWidth, 8) << code;
    }
    run.req.fallbackCode = 'Z';
    EXPECT_EQ(run.run('D'), ZEF_ERR_REQUEST);

    // Refusals are errors, neither crashes nor a start that failed.
    const int bad = pacwriter({"--ttf", pacw::kStandInSource, "--codes", "41-ZZ", out});
    EXPECT_TRUE(bad > 0 && bad < 128) << bad;
    const int missing = pacwriter({"--ttf", "/no/such.ttf", out});
    EXPECT_TRUE(missing > 0 && missing < 128) << missing;
}
