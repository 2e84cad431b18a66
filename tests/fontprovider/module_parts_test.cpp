// The module's parts without DirectFB: the coverage-to-pixel rules of every
// cache format, and the font record's reading of the file.
#include "font_data.h"
#include "glyph_pixels.h"
#include "standin_fonts.h"
#include "temp_board.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <thread>
#include <vector>

namespace {

std::vector<uint8_t> convert(ZefPixelFormat f, bool premultiplied, std::vector<uint8_t> cov, int width,
                             uint8_t fill = 0xAA)
{
    std::vector<uint8_t> out(static_cast<size_t>(width * 4 + 8), fill);
    zef_convert_row(f, premultiplied ? 1 : 0, cov.data(), static_cast<int>(cov.size()), width, out.data());
    return out;
}

uint32_t word(const std::vector<uint8_t>& b, int bytes, int index)
{
    uint32_t v = 0;
    if (bytes == 2) {
        uint16_t w = 0;
        memcpy(&w, b.data() + index * 2, 2);
        v = w;
    } else if (bytes == 3) {
        v = b[index * 3] | (b[index * 3 + 1] << 8) | (b[index * 3 + 2] << 16);
    } else if (bytes == 4) {
        memcpy(&v, b.data() + index * 4, 4);
    } else {
        v = b[index];
    }
    return v;
}

// The request fields that describe a rendering (the struct has padding).
bool sameRendering(const GlyphRequest& a, const GlyphRequest& b)
{
    bool same = a.fontImage == b.fontImage && a.charCode == b.charCode && a.cellWidth == b.cellWidth &&
                a.cellHeight == b.cellHeight && a.bitmapWidth == b.bitmapWidth && a.bitmapHeight == b.bitmapHeight &&
                a.pitch == b.pitch && a.bitmap == b.bitmap && a.glyphWidth == b.glyphWidth &&
                a.glyphHeight == b.glyphHeight;
    for (int i = 0; i < 4; ++i) {
        same = same && a.corners[i].x == b.corners[i].x && a.corners[i].y == b.corners[i].y;
    }
    return same;
}

// A font made from the file at path at a height.
struct Font {
    Font(const std::string& path, int height)
    {
        clear_ZEF(&block);
        block.fontHeight = height;
        init_font_data(&block, path.c_str());
    }
    ~Font() { uninit_font_data(&block); }
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;
    FontDataBlock block;
};

// The glyph bitmaps a font renders for a few characters at its height.
std::vector<uint8_t> renderings(FontDataBlock& block, int height)
{
    std::vector<uint8_t> all;
    for (unsigned code : {'H', 'g', '@', '?'}) {
        GlyphRequest q;
        if (zef_render_standard(&block, code, height, &q) != 0) {
            return {};
        }
        all.insert(all.end(), block.bitmapBuffer, block.bitmapBuffer + q.pitch * height);
        all.push_back(static_cast<uint8_t>(q.glyphWidth));
    }
    return all;
}

// The same from an image of its own, set by hand.
std::vector<uint8_t> privateRenderings(std::vector<uint8_t> image, int height)
{
    std::vector<uint8_t> work(ZEF_WORK_BUFFER_BYTES);
    std::vector<uint8_t> bitmap(ZEF_BITMAP_BUFFER_BYTES);
    FontDataBlock block;
    clear_ZEF(&block);
    block.image = image.data();
    block.imageSize = static_cast<uint32_t>(image.size());
    block.workBuffer = work.data();
    block.bitmapBuffer = bitmap.data();
    return renderings(block, height);
}

}  // namespace

TEST(GlyphPixels, WordFormatsPlainAndPremultiplied)
{
    struct Case {
        ZefPixelFormat format;
        int bytes;
        uint32_t plain[3];  // coverage 0, 136, 255
        uint32_t premultiplied[3];
    };
    const Case cases[] = {
        {ZEF_PF_A8, 1, {0, 136, 255}, {0, 136, 255}},
        {ZEF_PF_ARGB1555, 2, {0x7FFF, 0xFFFF, 0xFFFF}, {0x0000, 0x8000 | (17 << 10) | (17 << 5) | 17, 0xFFFF}},
        {ZEF_PF_RGBA5551, 2, {0xFFFE, 0xFFFF, 0xFFFF}, {0x0000, (17 << 11) | (17 << 6) | (17 << 1) | 1, 0xFFFF}},
        {ZEF_PF_ARGB2554, 2, {0x3FFF, 0x3FFF | (2 << 14), 0xFFFF}, {0x3FFF, 0x3FFF | (2 << 14), 0xFFFF}},
        {ZEF_PF_ARGB4444, 2, {0x0FFF, 0x8FFF, 0xFFFF}, {0x0000, 0x8888, 0xFFFF}},
        {ZEF_PF_RGBA4444, 2, {0xFFF0, 0xFFF8, 0xFFFF}, {0x0000, 0x8888, 0xFFFF}},
        {ZEF_PF_ARGB8565, 3, {0x00FFFF, 0x88FFFF, 0xFFFFFF}, {0x000000, 0x880000 | (17 << 11) | (34 << 5) | 17, 0xFFFFFF}},
        {ZEF_PF_ARGB, 4, {0x00FFFFFF, 0x88FFFFFF, 0xFFFFFFFF}, {0x00000000, 0x88888888, 0xFFFFFFFF}},
        {ZEF_PF_AIRGB, 4, {0xFFFFFFFF, 0x77FFFFFF, 0x00FFFFFF}, {0xFFFFFFFF, 0x77FFFFFF, 0x00FFFFFF}},
    };
    for (const Case& c : cases) {
        for (bool pm : {false, true}) {
            const std::vector<uint8_t> out = convert(c.format, pm, {0, 136, 255}, 3);
            for (int i = 0; i < 3; ++i) {
                EXPECT_EQ(word(out, c.bytes, i), pm ? c.premultiplied[i] : c.plain[i])
                    << "format " << c.format << (pm ? " premultiplied" : "") << " pixel " << i;
            }
            EXPECT_EQ(out[static_cast<size_t>(3 * c.bytes)], 0xAA) << "wrote past the row, format " << c.format;
        }
    }
}

TEST(GlyphPixels, PackedFormatsAndRowsLongerThanTheBitmap)
{
    // Coverage 255, 0, 136, 64, 255 then the width's rest taken as 0.
    const std::vector<uint8_t> cov = {255, 0, 136, 64, 255};
    EXPECT_EQ(convert(ZEF_PF_A4, false, cov, 7)[0], 0xF0);
    EXPECT_EQ(convert(ZEF_PF_A4, false, cov, 7)[1], 0x84);
    EXPECT_EQ(convert(ZEF_PF_A4, false, cov, 7)[2], 0xF0);
    EXPECT_EQ(convert(ZEF_PF_A4, false, cov, 7)[3], 0x00);
    EXPECT_EQ(convert(ZEF_PF_A4, false, cov, 7)[4], 0xAA);
    EXPECT_EQ(convert(ZEF_PF_A1, false, cov, 10)[0], 0xA8);  // 1 0 1 0 1 0 0 0
    EXPECT_EQ(convert(ZEF_PF_A1, false, cov, 10)[1], 0x00);
    EXPECT_EQ(convert(ZEF_PF_A1_LSB, false, cov, 10)[0], 0x15);
    EXPECT_EQ(convert(ZEF_PF_LUT2, false, cov, 5)[0], 0xC9);  // 3 0 2 1
    EXPECT_EQ(convert(ZEF_PF_LUT2, false, cov, 5)[1], 0xC0);
    EXPECT_EQ(convert(ZEF_PF_LUT2, false, cov, 5)[2], 0xAA);
    // A word format writes its whole width, zeros beyond the coverage.
    const std::vector<uint8_t> argb = convert(ZEF_PF_ARGB, true, {255}, 3);
    EXPECT_EQ(word(argb, 4, 1), 0u);
    EXPECT_EQ(word(argb, 4, 2), 0u);
}

// A whole glyph at once gives every row as the row conversion does: the
// cache's own format copied, the others row by row, rows and columns
// beyond the bitmap zero, nothing written past the width.
TEST(GlyphPixels, WholeGlyphMatchesItsRows)
{
    const std::vector<uint8_t> bitmap = {10, 20, 30, 99, 40, 50, 60, 99};  // 2 rows, pitch 4, 3 counted
    for (ZefPixelFormat f : {ZEF_PF_A8, ZEF_PF_ARGB, ZEF_PF_A4}) {
        constexpr int kWidth = 5;
        constexpr int kHeight = 3;
        constexpr int kDstPitch = 24;
        std::vector<uint8_t> whole(kDstPitch * kHeight, 0xAA);
        zef_convert_rows(f, 0, bitmap.data(), 4, 3, 2, kWidth, kHeight, whole.data(), kDstPitch);
        for (int y = 0; y < kHeight; ++y) {
            std::vector<uint8_t> row(kDstPitch, 0xAA);
            zef_convert_row(f, 0, bitmap.data() + y * 4, y < 2 ? 3 : 0, kWidth, row.data());
            EXPECT_EQ(std::vector<uint8_t>(whole.begin() + y * kDstPitch, whole.begin() + (y + 1) * kDstPitch), row)
                << "format " << f << " row " << y;
        }
    }
}

TEST(FontData, ReadsTheWholeFileOrNothing)
{
    keytest::TempBoard board;
    const std::string latin = board.path(std::string(pacw::kFontFolder) + "/LATIN.pac");
    FontDataBlock block;
    memset(&block, 0x5A, sizeof(block));
    ASSERT_EQ(clear_ZEF(&block), &block);
    EXPECT_EQ(block.workBufferSize, 32768u);
    EXPECT_EQ(block.image, nullptr);
    EXPECT_EQ(clear_ZEF(nullptr), nullptr);

    EXPECT_EQ(init_font_data(&block, latin.c_str()), 0);
    ASSERT_NE(block.image, nullptr);
    EXPECT_EQ(block.imageSize, pacw::standInImage().size());
    ASSERT_NE(block.bitmapBuffer, nullptr);
    EXPECT_EQ(block.bitmapBuffer[98303], 0);
    GlyphRequest q;
    EXPECT_EQ(zef_render_standard(&block, 'H', 24, &q), 0);
    EXPECT_EQ(q.pitch, 24);
    EXPECT_EQ(zef_standard_pitch(23), 24);
    EXPECT_GT(q.glyphWidth, 10);
    EXPECT_EQ(zef_render_standard(&block, 'H', 400, &q), ZEF_ERR_REQUEST);  // larger than the bitmap buffer
    uninit_font_data(&block);
    EXPECT_EQ(block.image, nullptr);
    EXPECT_EQ(block.workBuffer, nullptr);

    // A missing file and an empty one leave no image: every glyph fails.
    clear_ZEF(&block);
    EXPECT_EQ(init_font_data(&block, board.path("/no/LATIN.pac").c_str()), 0);
    EXPECT_EQ(block.image, nullptr);
    EXPECT_EQ(zef_render_standard(&block, 'H', 24, &q), ZEF_ERR_REQUEST);
    board.write("/tmp/EMPTY-LATIN.pac", "");
    EXPECT_EQ(init_font_data(&block, board.path("/tmp/EMPTY-LATIN.pac").c_str()), 0);
    EXPECT_EQ(block.image, nullptr);
    uninit_font_data(&block);
    uninit_font_data(nullptr);
}

// A font whose height is known before its file is read gets a bitmap
// buffer for glyphs of that height only: they render as with the full
// buffer, and a taller request is refused rather than overrun it.
TEST(FontData, BitmapBufferSizedFromTheFontHeight)
{
    keytest::TempBoard board;
    const std::string latin = board.path(std::string(pacw::kFontFolder) + "/LATIN.pac");
    FontDataBlock full;
    clear_ZEF(&full);
    ASSERT_EQ(init_font_data(&full, latin.c_str()), 0);
    for (int height : {16, 23, 32}) {
        FontDataBlock block;
        clear_ZEF(&block);
        block.fontHeight = height;
        ASSERT_EQ(init_font_data(&block, latin.c_str()), 0);
        EXPECT_EQ(block.bitmapBufferSize, static_cast<uint32_t>(zef_standard_pitch(height) * height));
        GlyphRequest q;
        GlyphRequest want;
        for (unsigned code : {'H', 'g', '@'}) {
            ASSERT_EQ(zef_render_standard(&block, code, height, &q), 0);
            ASSERT_EQ(zef_render_standard(&full, code, height, &want), 0);
            EXPECT_EQ(q.bitmapWidth, want.bitmapWidth);
            EXPECT_EQ(q.bitmapHeight, want.bitmapHeight);
            EXPECT_EQ(q.glyphWidth, want.glyphWidth);
            EXPECT_EQ(q.pitch, want.pitch);
            EXPECT_EQ(0, memcmp(block.bitmapBuffer, full.bitmapBuffer, block.bitmapBufferSize)) << code;
        }
        EXPECT_EQ(zef_render_standard(&block, 'H', height + 2, &q), ZEF_ERR_REQUEST);
        uninit_font_data(&block);
    }
    uninit_font_data(&full);
}

// A file that opens but cannot be read whole (a folder under a .pac name)
// leaves the block without image, so every glyph fails cleanly.
TEST(FontData, ShortReadLeavesNoImage)
{
    keytest::TempBoard board;
    const std::string folder = board.path("/tmp/FOLDER-LATIN.pac");
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    FontDataBlock block;
    clear_ZEF(&block);
    init_font_data(&block, folder.c_str());
    EXPECT_EQ(block.image, nullptr);
    EXPECT_EQ(block.imageSize, 0u);
    ASSERT_NE(block.workBuffer, nullptr);
    ASSERT_NE(block.bitmapBuffer, nullptr);
    GlyphRequest q;
    EXPECT_EQ(zef_render_standard(&block, 'H', 24, &q), ZEF_ERR_REQUEST);
    EXPECT_EQ(zef_rendered_standard(&block, 'H', 24, &q), ZEF_ERR_REQUEST);
    uninit_font_data(&block);
}

// The second hook takes the first one's rendering of the same glyph and
// height once, without rendering again; anything else renders anew.
TEST(FontData, GlyphRenderedForItsDataIsTakenOnceByTheRenderHook)
{
    keytest::TempBoard board;
    FontDataBlock block;
    clear_ZEF(&block);
    ASSERT_EQ(init_font_data(&block, board.path(std::string(pacw::kFontFolder) + "/LATIN.pac").c_str()), 0);
    ASSERT_NE(block.image, nullptr);
    GlyphRequest fresh;
    ASSERT_EQ(zef_render_standard(&block, 'H', 24, &fresh), 0);
    const std::vector<uint8_t> h(block.bitmapBuffer, block.bitmapBuffer + 24 * 24);
    size_t inked = 0;
    while (inked < h.size() && h[inked] == 0) {
        ++inked;
    }
    ASSERT_LT(inked, h.size());

    // Marked bitmap: the memory is used (the mark stays) exactly once.
    block.bitmapBuffer[inked] = 0x77;
    GlyphRequest q;
    ASSERT_EQ(zef_rendered_standard(&block, 'H', 24, &q), 0);
    EXPECT_TRUE(sameRendering(q, fresh));
    EXPECT_EQ(block.bitmapBuffer[inked], 0x77);
    ASSERT_EQ(zef_rendered_standard(&block, 'H', 24, &q), 0);
    EXPECT_EQ(block.bitmapBuffer[inked], h[inked]);
    EXPECT_TRUE(sameRendering(q, fresh));

    // Another glyph or another height is rendered.
    ASSERT_EQ(zef_render_standard(&block, 'H', 24, &q), 0);
    block.bitmapBuffer[inked] = 0x77;
    ASSERT_EQ(zef_rendered_standard(&block, 'i', 24, &q), 0);
    EXPECT_EQ(q.charCode, static_cast<uint32_t>('i'));
    ASSERT_EQ(zef_render_standard(&block, 'H', 24, &q), 0);
    block.bitmapBuffer[inked] = 0x77;
    ASSERT_EQ(zef_rendered_standard(&block, 'H', 20, &q), 0);
    EXPECT_EQ(q.cellHeight, 20);
    EXPECT_NE(block.bitmapBuffer[inked], 0x77);

    // A failed request is remembered with its result, and a new file drops
    // the memory.
    GlyphRequest missing;
    const int rc = zef_render_standard(&block, 0x4E00, 24, &missing);
    EXPECT_EQ(zef_rendered_standard(&block, 0x4E00, 24, &q), rc);
    ASSERT_EQ(zef_render_standard(&block, 'H', 24, &q), 0);
    ASSERT_EQ(init_font_data(&block, board.path(std::string(pacw::kFontFolder) + "/LATIN.pac").c_str()), 0);
    EXPECT_EQ(block.lastValid, 0);
    uninit_font_data(&block);
}

// Fonts of one file, by whichever path, hold one copy of its image and
// draw as a font with a copy of its own; the copy lives until the last of
// them goes.
TEST(FontData, FontsOfOneFileShareItsImage)
{
    keytest::TempBoard board;
    const std::string latin = board.path(std::string(pacw::kFontFolder) + "/LATIN.pac");
    const std::string linked = board.path("/tmp/LINKED-LATIN.pac");
    ASSERT_EQ(link(latin.c_str(), linked.c_str()), 0);
    const int before = zef_font_images();
    auto small = std::make_unique<Font>(latin, 16);
    auto large = std::make_unique<Font>(linked, 32);
    ASSERT_NE(small->block.image, nullptr);
    EXPECT_EQ(large->block.image, small->block.image);
    EXPECT_EQ(large->block.imageSize, pacw::standInImage().size());
    EXPECT_EQ(zef_font_images(), before + 1);
    // Every other buffer stays the font's own.
    EXPECT_NE(large->block.bitmapBuffer, small->block.bitmapBuffer);
    EXPECT_NE(large->block.workBuffer, small->block.workBuffer);

    const std::vector<uint8_t> want16 = privateRenderings(pacw::standInImage(), 16);
    const std::vector<uint8_t> want32 = privateRenderings(pacw::standInImage(), 32);
    ASSERT_FALSE(want16.empty());
    EXPECT_EQ(renderings(small->block, 16), want16);
    EXPECT_EQ(renderings(large->block, 32), want32);

    small.reset();
    EXPECT_EQ(zef_font_images(), before + 1);
    EXPECT_EQ(renderings(large->block, 32), want32);
    {
        // A font made again of the file while one still holds it takes it.
        Font again(latin, 16);
        EXPECT_EQ(again.block.image, large->block.image);
        EXPECT_EQ(renderings(again.block, 16), want16);
    }
    large.reset();
    EXPECT_EQ(zef_font_images(), before);

    // A font made anew of a file no font holds reads it again; a font that
    // takes another file lets go of the first.
    Font font(latin, 24);
    EXPECT_EQ(zef_font_images(), before + 1);
    board.write("/tmp/OTHER-LATIN.pac", std::string(pacw::standInImage().begin(), pacw::standInImage().end()));
    ASSERT_EQ(init_font_data(&font.block, board.path("/tmp/OTHER-LATIN.pac").c_str()), 0);
    EXPECT_EQ(zef_font_images(), before + 1);
    ASSERT_EQ(init_font_data(&font.block, board.path("/no/LATIN.pac").c_str()), 0);
    EXPECT_EQ(font.block.image, nullptr);
    EXPECT_EQ(zef_font_images(), before);
}

// A file changed since a font read it (in its size, or rewritten at the
// same size) gives the next font a fresh image of what it holds now; the
// earlier fonts keep theirs whole.
TEST(FontData, ChangedFileGetsAFreshImage)
{
    keytest::TempBoard board;
    const std::string path = board.path("/tmp/CHANGING-LATIN.pac");
    const std::vector<uint8_t>& original = pacw::standInImage();
    const std::string bytes(original.begin(), original.end());
    board.write("/tmp/CHANGING-LATIN.pac", bytes);
    const int before = zef_font_images();
    Font first(path, 24);
    ASSERT_NE(first.block.image, nullptr);

    // Longer: the stand-in with trailing bytes the font never reads.
    board.write("/tmp/CHANGING-LATIN.pac", bytes + std::string(64, '\0'));
    Font longer(path, 24);
    ASSERT_NE(longer.block.image, nullptr);
    EXPECT_NE(longer.block.image, first.block.image);
    EXPECT_EQ(longer.block.imageSize, original.size() + 64);

    // Same size, written again: the file's times tell.
    board.write("/tmp/CHANGING-LATIN.pac", bytes + std::string(64, '\1'));
    const timespec later[2] = {{0, UTIME_OMIT}, {time(nullptr) + 60, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), later, 0), 0);
    Font rewritten(path, 24);
    ASSERT_NE(rewritten.block.image, nullptr);
    EXPECT_NE(rewritten.block.image, longer.block.image);
    EXPECT_EQ(rewritten.block.image[original.size()], 1);
    EXPECT_EQ(longer.block.image[original.size()], 0);
    EXPECT_EQ(zef_font_images(), before + 3);

    const std::vector<uint8_t> want = privateRenderings(original, 24);
    EXPECT_EQ(0, memcmp(first.block.image, original.data(), original.size()));
    EXPECT_EQ(renderings(first.block, 24), want);
    EXPECT_EQ(renderings(rewritten.block, 24), want);
    // The newest copy is the one a new font takes.
    Font fourth(path, 16);
    EXPECT_EQ(fourth.block.image, rewritten.block.image);
}

// Fonts made from one file by several threads at once end with one copy,
// and all of it goes with the last of them.
TEST(FontData, FontsMadeAtOnceFromSeveralThreadsShareOneImage)
{
    keytest::TempBoard board;
    const std::string latin = board.path(std::string(pacw::kFontFolder) + "/LATIN.pac");
    const int before = zef_font_images();
    constexpr int kThreads = 8;
    std::vector<std::unique_ptr<Font>> fonts(kThreads);
    {
        std::vector<std::thread> threads;
        for (int i = 0; i < kThreads; ++i) {
            threads.emplace_back([&fonts, &latin, i] { fonts[i] = std::make_unique<Font>(latin, 16 + i); });
        }
        for (std::thread& t : threads) {
            t.join();
        }
    }
    ASSERT_NE(fonts[0]->block.image, nullptr);
    for (const auto& font : fonts) {
        EXPECT_EQ(font->block.image, fonts[0]->block.image);
    }
    EXPECT_EQ(zef_font_images(), before + 1);
    {
        std::vector<std::thread> threads;
        for (int i = 0; i < kThreads; ++i) {
            threads.emplace_back([&fonts, i] { fonts[i].reset(); });
        }
        for (std::thread& t : threads) {
            t.join();
        }
    }
    EXPECT_EQ(zef_font_images(), before);
}
