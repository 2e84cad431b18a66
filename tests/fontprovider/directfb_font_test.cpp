// The font module inside real DirectFB (headless, on the board's module
// folder): it serves the .pac names as "ZEF", with the .pac files' metrics and
// advances, and DrawString puts the engine's coverage on ARGB and A8
// surfaces. Built twice: with DirectFB's A8 glyph cache and with an ARGB one.
#include "board_directfb.h"
#include "font_data.h"
#include "pac_font.h"
#include "standin_fonts.h"
#include "temp_board.h"

#include <directfb.h>
#include <direct/interface.h>
#include <media/idirectfbfont.h>

#include <gtest/gtest.h>

#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

#include <fstream>
#include <string>
#include <vector>

#ifndef ZEF_TEST_CACHE_FORMAT
// A build that defines the macro itself keeps its value; otherwise A8 is used. directfb() passes
// it on as the font-format option.
#define ZEF_TEST_CACHE_FORMAT "A8"
#endif

namespace {

using fonttest::boardRoot;

std::string fontPath(const char* name = "LATIN.pac") { return boardRoot() + pacw::kFontFolder + "/" + name; }

// Each test asserts that this is not null before it calls openFont or builds a Canvas, since both
// use the result unchecked.
IDirectFB* directfb()
{
    return fonttest::boardDirectfb(std::string(",font-format=") + ZEF_TEST_CACHE_FORMAT);
}

// Opens a font through DirectFB's own choice of provider, as an application would. Any failure
// comes back as nullptr without the error code; on success the caller owns one reference and must
// Release it.
IDirectFBFont* openFont(const std::string& path, int height, int width = 0, int fixedAdvance = 0)
{
    DFBFontDescription desc{};
    desc.flags = DFDESC_HEIGHT;
    desc.height = height;
    // A width or fixed advance of 0 means not requested. DirectFB reads a description field only
    // when its flag is set, so the flag has to go in together with the value.
    if (width != 0) {
        desc.flags = static_cast<DFBFontDescriptionFlags>(desc.flags | DFDESC_WIDTH);
        desc.width = width;
    }
    if (fixedAdvance != 0) {
        desc.flags = static_cast<DFBFontDescriptionFlags>(desc.flags | DFDESC_FIXEDADVANCE);
        desc.fixed_advance = fixedAdvance;
    }
    IDirectFBFont* font = nullptr;
    return directfb()->CreateFont(directfb(), path.c_str(), &desc, &font) == DFB_OK ? font : nullptr;
}

// The engine's coverage of a character with the module's own request.
struct Expected {
    // Coverage row by row, pitch * rows bytes, one byte a pixel.
    std::vector<uint8_t> bitmap;
    int pitch = 0;
    // The glyph's own width, which the tests also take as its advance. It can exceed the pitch, so
    // it must not be used alone to index the bitmap.
    int width = 0;
    int rows = 0;
};

// Renders without DirectFB, by calling the engine on the file's bytes, which gives the tests an
// independent value to compare with. When the engine fails, the result stays empty with width 0; a
// caller that needs a real glyph has to check for that.
Expected engineGlyph(unsigned code, int height, const std::string& path = fontPath())
{
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> image((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    FontDataBlock block;
    // Cleared before the image and the buffers are set, so that nothing it resets can undo them.
    clear_ZEF(&block);
    block.image = image.data();
    block.imageSize = static_cast<uint32_t>(image.size());
    std::vector<uint8_t> work(ZEF_WORK_BUFFER_BYTES);
    std::vector<uint8_t> bitmap(ZEF_BITMAP_BUFFER_BYTES);
    block.workBuffer = work.data();
    block.bitmapBuffer = bitmap.data();
    GlyphRequest q;
    Expected e;
    if (zef_render_standard(&block, code, height, &q) == 0) {
        e.pitch = q.pitch;
        e.width = q.glyphWidth;
        e.rows = q.bitmapHeight;
        // Only the pitch * rows bytes the request reports belong to the glyph. They are copied out
        // because the buffers end with this function.
        e.bitmap.assign(bitmap.begin(), bitmap.begin() + e.pitch * e.rows);
    }
    return e;
}

// A small surface that is released when it goes out of scope. Callers check surface for null
// before drawing, and read the result back through values().
struct Canvas {
    IDirectFBSurface* surface = nullptr;
    int width = 64;
    int height = 40;

    explicit Canvas(DFBSurfacePixelFormat format)
    {
        DFBSurfaceDescription d{};
        d.flags = static_cast<DFBSurfaceDescriptionFlags>(DSDESC_WIDTH | DSDESC_HEIGHT | DSDESC_PIXELFORMAT | DSDESC_CAPS);
        d.width = width;
        d.height = height;
        d.pixelformat = format;
        // System memory keeps the pixels where the processor can read them under Lock.
        d.caps = DSCAPS_SYSTEMONLY;
        directfb()->CreateSurface(directfb(), &d, &surface);
    }
    ~Canvas()
    {
        if (surface != nullptr) {
            surface->Release(surface);
        }
    }
    // The value of a pixel that carries the coverage: red of ARGB drawn
    // over opaque black, the alpha of A8.
    std::vector<int> values(DFBSurfacePixelFormat format)
    {
        // The result is packed, width values a row, so pixel (x, y) sits at y * width + x whatever
        // the surface's pitch is.
        std::vector<int> out(static_cast<size_t>(width * height));
        void* data = nullptr;
        int pitch = 0;
        surface->Lock(surface, DSLF_READ, &data, &pitch);
        for (int y = 0; y < height; ++y) {
            // Rows are pitch bytes apart, and the pitch may be larger than the bytes of the
            // visible pixels.
            const uint8_t* row = static_cast<const uint8_t*>(data) + y * pitch;
            for (int x = 0; x < width; ++x) {
                uint32_t argb = 0;
                if (format == DSPF_ARGB) {
                    // An ARGB pixel is one 32-bit word in the machine's byte order. Copying it
                    // whole lets the shift below find red on any byte order, with no cast to a
                    // wider pointer.
                    memcpy(&argb, row + 4 * x, 4);
                }
                // For example 0xFF808080 gives 0x80, a coverage of 128.
                out[static_cast<size_t>(y * width + x)] = format == DSPF_ARGB ? static_cast<int>((argb >> 16) & 0xFF) : row[x];
            }
        }
        surface->Unlock(surface);
        return out;
    }
};

// Draws code at (4, 4) and counts the pixels that differ from the engine's
// coverage by more than DirectFB's blending rounds; columns beyond the
// engine's bitmap must stay empty.
int drawMismatches(IDirectFBFont* font, const Expected& g, unsigned code, DFBSurfacePixelFormat format)
{
    // A failure to make the surface or to draw returns -1, which the callers' comparison with 0
    // reports just like a mismatch.
    Canvas canvas(format);
    if (canvas.surface == nullptr) {
        return -1;
    }
    IDirectFBSurface* s = canvas.surface;
    // Both backgrounds read back as 0 through values(): red of opaque black for ARGB, alpha 0 for
    // A8.
    s->Clear(s, 0, 0, 0, format == DSPF_ARGB ? 0xFF : 0);
    // With opaque white the blended red equals the coverage itself; any other red would scale it.
    s->SetColor(s, 0xFF, 0xFF, 0xFF, 0xFF);
    s->SetFont(s, font);
    // One byte is enough because the callers pass ASCII codes, which UTF-8 stores as a single
    // byte.
    char text[2] = {static_cast<char>(code), 0};
    if (s->DrawString(s, text, -1, 4, 4, DSTF_TOPLEFT) != DFB_OK) {
        return -1;
    }
    const std::vector<int> got = canvas.values(format);
    int mismatches = 0;
    for (int y = 0; y < canvas.height; ++y) {
        for (int x = 0; x < canvas.width; ++x) {
            const int gx = x - 4;
            const int gy = y - 4;
            // Both limits on gx matter. With a pitch of 16 and a width of 32, gx 16 in row 0 would
            // index byte 16, which is the first pixel of row 1.
            const bool inside = gx >= 0 && gy >= 0 && gx < g.width && gx < g.pitch && gy < g.rows;
            // Outside the glyph the expected value is 0, so stray ink anywhere on the canvas
            // counts too.
            const int want = inside ? g.bitmap[static_cast<size_t>(gy * g.pitch + gx)] : 0;
            const int have = got[static_cast<size_t>(y * canvas.width + x)];
            if (abs(have - want) > 1) {
                // The first three mismatches are reported in detail; the rest are only counted, to
                // keep a badly broken glyph from flooding the log.
                if (++mismatches < 4) {
                    ADD_FAILURE() << "format " << format << " at " << x << "," << y << ": " << have << " want " << want;
                }
            }
        }
    }
    return mismatches;
}

}  // namespace

TEST(DirectFBFont, MetricsAndAdvancesOfThePacFont)
{
    ASSERT_NE(directfb(), nullptr);
    IDirectFBFont* font = openFont(fontPath(), 24);
    ASSERT_NE(font, nullptr);
    int v = 0;
    font->GetHeight(font, &v);
    EXPECT_EQ(v, 24);
    font->GetAscender(font, &v);
    // The same 16 is expected at height 20 in OnlyThePacNamesGoToTheModule, so the ascender does
    // not grow with every pixel of height.
    EXPECT_EQ(v, 16);
    font->GetDescender(font, &v);
    EXPECT_EQ(v, -4);
    font->GetMaxAdvance(font, &v);
    EXPECT_EQ(v, 24);
    int advance = 0;
    ASSERT_EQ(font->GetGlyphExtents(font, 'H', nullptr, &advance), DFB_OK);
    EXPECT_EQ(advance, engineGlyph('H', 24).width);
    int width = 0;
    font->GetStringWidth(font, "HiH", -1, &width);
    // The width is the plain sum of the advances, with no kerning. The length -1 means up to the
    // terminating zero.
    EXPECT_EQ(width, 2 * engineGlyph('H', 24).width + engineGlyph('i', 24).width);
    // A character the font lacks takes the fallback '?'.
    font->GetGlyphExtents(font, 0x4E00, nullptr, &advance);
    EXPECT_EQ(advance, engineGlyph('?', 24).width);
    font->Release(font);

    IDirectFBFont* wide = openFont(fontPath(), 20, 30);
    ASSERT_NE(wide, nullptr);
    wide->GetAscender(wide, &v);
    // The width drives these metrics: height 20 alone gives an ascender of 16, but with width 30
    // it is 24. The height itself is still reported as 20.
    EXPECT_EQ(v, 24);
    wide->GetDescender(wide, &v);
    EXPECT_EQ(v, -6);
    wide->GetHeight(wide, &v);
    EXPECT_EQ(v, 20);
    wide->GetMaxAdvance(wide, &v);
    EXPECT_EQ(v, 30);
    wide->GetGlyphExtents(wide, 'H', nullptr, &advance);
    EXPECT_EQ(advance, engineGlyph('H', 20).width);  // the cell stays 20 x 20
    wide->Release(wide);

    IDirectFBFont* fixed = openFont(fontPath(), 24, 0, 12);
    ASSERT_NE(fixed, nullptr);
    fixed->GetStringWidth(fixed, "Wil", -1, &width);
    // Three characters at the fixed advance of 12, however different W, i and l are in width.
    EXPECT_EQ(width, 36);
    fixed->Release(fixed);
}

TEST(DirectFBFont, DrawStringPutsTheEngineCoverageOnTheSurface)
{
    ASSERT_NE(directfb(), nullptr);
    IDirectFBFont* font = openFont(fontPath(), 24);
    ASSERT_NE(font, nullptr);
    for (unsigned code : {'H', 'g', '@'}) {
        const Expected g = engineGlyph(code, 24);
        // A failed engine render has width 0 and an empty bitmap, which a blank surface would
        // match. This check and the ink count below rule that out.
        ASSERT_GT(g.width, 0);
        int inked = 0;
        for (uint8_t v : g.bitmap) {
            inked += v != 0 ? 1 : 0;
        }
        EXPECT_GT(inked, 20) << code;
        for (DFBSurfacePixelFormat format : {DSPF_ARGB, DSPF_A8}) {
            EXPECT_EQ(drawMismatches(font, g, code, format), 0) << "code " << code << " format " << format;
        }
    }
    font->Release(font);
}

// A glyph advancing twice its cell: the columns beyond the rendered bitmap
// are empty, not the next bitmap row's pixels.
TEST(DirectFBFont, GlyphWiderThanItsCell)
{
    ASSERT_NE(directfb(), nullptr);
    keytest::TempBoard board;
    pacw::Font f;
    f.glyphs.push_back(pacw::Glyph{});
    pacw::Glyph wide;
    // The tests' widths work out at 256 units to the cell, so at height 16 this advance is 512 *
    // 16 / 256 = 32 pixels.
    wide.width = 512;
    wide.elements.push_back(pacw::Element{});
    f.glyphs.push_back(wide);
    pacw::Outline box;
    // The box spans x 0 to 255, only the first half of the advance, so the right half of the glyph
    // has to come out empty.
    box.contours = {{{0, 16}, {255, 16}, {255, 240}, {0, 240}}};
    f.outlines.push_back(box);
    // The fallback '?' shares glyph 1 with 'W', so a lookup that falls back still lands on the
    // box.
    f.encodings.push_back(pacw::directEncoding({{'?', 1}, {'W', 1}}, 1));
    const std::string path = board.path("/tmp/WIDE-LATIN.pac");
    ASSERT_EQ(pacw::writeFileBytes(path, pacw::writePac(f)), 0);
    IDirectFBFont* font = openFont(path, 16);
    ASSERT_NE(font, nullptr);
    const Expected g = engineGlyph('W', 16, path);
    ASSERT_EQ(g.width, 32);
    for (DFBSurfacePixelFormat format : {DSPF_ARGB, DSPF_A8}) {
        EXPECT_EQ(drawMismatches(font, g, 'W', format), 0) << "format " << format;
    }
    font->Release(font);
}

// Glyph records whose box no cell can hold: an advance up to 0xFFFF, a
// height of thousands of pixels, a size that a 16-bit value wraps to
// -257 at height 255. Such a glyph is drawn as a missing one; the good glyph
// beside it is drawn as ever, and DirectFB's glyph cache is never sized by
// the broken box.
TEST(DirectFBFont, GlyphBoxesBeyondTheCellAreMissingGlyphs)
{
    ASSERT_NE(directfb(), nullptr);
    struct Case {
        const char* name;
        uint16_t width;
        uint16_t height;
    };
    // The last case sits just past the limit at height 16: 528 * 16 / 256 is 33 pixels, one more
    // than the 32 that GlyphWiderThanItsCell draws.
    const Case cases[] = {
        {"advance 0xFFFF", 0xFFFF, 256},
        {"height 0xFFFF", 256, 0xFFFF},
        {"height of thousands of pixels", 256, 4000},
        {"both beyond", 0x8000, 0x8000},
        {"a pixel past twice the cell", 528, 256},
    };
    keytest::TempBoard board;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pacw::Font f;
        f.glyphs.push_back(pacw::Glyph{});
        pacw::Glyph good;
        good.elements.push_back(pacw::Element{});
        f.glyphs.push_back(good);
        // A copy of the good glyph with the same outline, so only the box in the record can make
        // it fail.
        pacw::Glyph broken = good;
        broken.width = c.width;
        broken.height = c.height;
        f.glyphs.push_back(broken);
        pacw::Outline box;
        box.contours = {{{0, 16}, {255, 16}, {255, 240}, {0, 240}}};
        f.outlines.push_back(box);
        std::vector<std::pair<uint16_t, uint32_t>> codes = {{'H', 1}};
        // Every character of the drawn text except 'H' maps to the broken glyph. So does the
        // fallback '?', which means no good glyph can stand in for a broken one.
        for (const char ch : std::string("?ello, Wrd")) {
            codes.push_back({static_cast<uint16_t>(ch), 2});
        }
        f.encodings.push_back(pacw::directEncoding(codes, 1));
        const std::string path = board.path("/tmp/BROKEN-LATIN.pac");
        ASSERT_EQ(pacw::writeFileBytes(path, pacw::writePac(f)), 0);
        // At 255 the advance 0xFFFF scales to 65535 * 255 / 256 = 65279, which a signed 16-bit
        // value holds as -257.
        for (const int height : {16, 128, 255}) {
            SCOPED_TRACE(height);
            IDirectFBFont* font = openFont(path, height);
            ASSERT_NE(font, nullptr);
            int width = -1;
            EXPECT_EQ(font->GetStringWidth(font, "Hello, World", -1, &width), DFB_OK);
            // Only the 'H' adds to the width; the eleven broken characters advance by 0.
            EXPECT_EQ(width, engineGlyph('H', height, path).width);
            for (DFBSurfacePixelFormat format : {DSPF_ARGB, DSPF_A8}) {
                Canvas canvas(format);
                ASSERT_NE(canvas.surface, nullptr);
                IDirectFBSurface* s = canvas.surface;
                s->SetFont(s, font);
                // No pixels are compared here. The text only has to be drawn without an error.
                EXPECT_EQ(s->DrawString(s, "Hello, World", -1, 0, 0, DSTF_TOPLEFT), DFB_OK);
            }
            font->Release(font);
        }
    }
}

TEST(DirectFBFont, OnlyThePacNamesGoToTheModule)
{
    ASSERT_NE(directfb(), nullptr);
    keytest::TempBoard board;
    const std::vector<uint8_t>& pac = pacw::standInImage();
    const std::string bak = board.path("/tmp/LATIN.pac.bak");
    const std::string lower = board.path("/tmp/latin.pac");
    // The temporary stream closes at the end of the statement, so the file is complete before a
    // font is opened on it.
    std::ofstream(bak, std::ios::binary).write(reinterpret_cast<const char*>(pac.data()), static_cast<long>(pac.size()));
    std::ofstream(lower, std::ios::binary).write(reinterpret_cast<const char*>(pac.data()), static_cast<long>(pac.size()));

    IDirectFBFont* f = openFont(bak, 20);
    ASSERT_NE(f, nullptr);
    int ascender = 0;
    f->GetAscender(f, &ascender);
    // An ascender of 16 marks the module's metrics; the TrueType font below is expected to differ
    // from it at the same height.
    EXPECT_EQ(ascender, 16);
    f->Release(f);
    EXPECT_EQ(openFont(lower, 20), nullptr);
    IDirectFBFont* ttf = openFont(pacw::kStandInSource, 20);
    ASSERT_NE(ttf, nullptr);  // another provider serves it
    ttf->GetAscender(ttf, &ascender);
    EXPECT_NE(ascender, 16);
    ttf->Release(ttf);

    DirectInterfaceFuncs* funcs = nullptr;
    // Fetched by name with no probe function, so the Probe calls below test the module's own
    // answer without DirectFB's provider search.
    ASSERT_EQ(DirectGetInterface(&funcs, "IDirectFBFont", "ZEF", nullptr, nullptr), DR_OK);
    EXPECT_STREQ(funcs->GetType(), "IDirectFBFont");
    EXPECT_STREQ(funcs->GetImplementation(), "ZEF");
    IDirectFBFont_ProbeContext ctx{};
    // The test creates none of these files: the answer has to come from the name alone, with or
    // without a folder or a .bak ending.
    for (const char* name : {"/x/TAIWAN.pac", "/x/CHINA.pac", "JAPAN.pac", "KOREA.pac", "SYMBOL.pac", "a/LATIN.pac.bak"}) {
        ctx.filename = name;
        EXPECT_EQ(funcs->Probe(&ctx), DR_OK) << name;
    }
    for (const char* name : {"latin.pac", "LATIN.ttf", "/usr/share/fonts/x.ttf"}) {
        ctx.filename = name;
        EXPECT_EQ(funcs->Probe(&ctx), DR_UNSUPPORTED) << name;
    }
    ctx.filename = nullptr;
    EXPECT_EQ(funcs->Probe(&ctx), DR_UNSUPPORTED);
}

TEST(DirectFBFont, ReferencesKeepTheFontAlive)
{
    ASSERT_NE(directfb(), nullptr);
    IDirectFBFont* font = openFont(fontPath(), 24);
    ASSERT_NE(font, nullptr);
    ASSERT_EQ(font->AddRef(font), DFB_OK);
    // Two references are held here, so this Release must leave the font usable. The last one below
    // ends it.
    ASSERT_EQ(font->Release(font), DFB_OK);
    int width = 0;
    EXPECT_EQ(font->GetStringWidth(font, "H", -1, &width), DFB_OK);
    EXPECT_EQ(width, engineGlyph('H', 24).width);
    EXPECT_EQ(font->Release(font), DFB_OK);
}

TEST(DirectFBFont, ReleaseOfNoInterfaceAndTheCallersDescription)
{
    ASSERT_NE(directfb(), nullptr);
    DFBFontDescription desc{};
    desc.flags = DFDESC_HEIGHT;
    desc.height = 24;
    desc.rotation = 12345;  // not flagged: the module uses 0 without writing it back
    IDirectFBFont* font = nullptr;
    ASSERT_EQ(directfb()->CreateFont(directfb(), fontPath().c_str(), &desc, &font), DFB_OK);
    EXPECT_EQ(desc.rotation, 12345);
    EXPECT_EQ(desc.flags, DFDESC_HEIGHT);
    int ascender = 0;
    font->GetAscender(font, &ascender);
    EXPECT_EQ(ascender, 16);
    int advance = 0;
    ASSERT_EQ(font->GetGlyphExtents(font, 'H', nullptr, &advance), DFB_OK);
    EXPECT_EQ(advance, engineGlyph('H', 24).width);  // unrotated: along x
    // The call goes through the font's own method table, so it has to come before the real
    // Release.
    EXPECT_EQ(font->Release(nullptr), DFB_THIZNULL);
    EXPECT_EQ(font->Release(font), DFB_OK);
}

// A .pac name that cannot be read: the font is made, but has no image, so
// every glyph fails and nothing is drawn.
TEST(DirectFBFont, UnreadableFontDrawsNothing)
{
    ASSERT_NE(directfb(), nullptr);
    keytest::TempBoard board;
    const std::string empty = board.path("/tmp/EMPTY-LATIN.pac");
    board.write("/tmp/EMPTY-LATIN.pac", "");
    const std::string folder = board.path("/tmp/FOLDER-LATIN.pac");
    // A folder with a font's name exists, but it cannot be read as a file.
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    int made = 0;
    for (const std::string& path : {empty, folder}) {
        IDirectFBFont* font = openFont(path, 24);
        if (font == nullptr) {
            continue;  // DirectFB itself refuses a folder it cannot map
        }
        made += path == empty ? 1 : 0;
        // Starts at -1, so the expected 0 must have been written by the call.
        int width = -1;
        EXPECT_EQ(font->GetStringWidth(font, "HH", -1, &width), DFB_OK);
        EXPECT_EQ(width, 0) << path;
        Canvas canvas(DSPF_A8);
        ASSERT_NE(canvas.surface, nullptr);
        IDirectFBSurface* s = canvas.surface;
        s->Clear(s, 0, 0, 0, 0);
        s->SetColor(s, 0xFF, 0xFF, 0xFF, 0xFF);
        s->SetFont(s, font);
        s->DrawString(s, "HH", -1, 4, 4, DSTF_TOPLEFT);
        // The canvas outlives the Release of the font below, so the surface lets go of the font
        // first.
        s->SetFont(s, nullptr);
        int inked = 0;
        for (int v : canvas.values(DSPF_A8)) {
            inked += v != 0 ? 1 : 0;
        }
        EXPECT_EQ(inked, 0) << path;
        font->Release(font);
    }
    EXPECT_EQ(made, 1);  // the empty file reaches the module
}
