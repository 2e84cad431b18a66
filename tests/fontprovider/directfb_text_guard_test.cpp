// Text through the font module in real DirectFB pinned bit for bit: the
// printable ASCII characters and a few beyond, drawn at 16, 24 and 32 px on
// ARGB and A8 surfaces, give the same surface bytes as the recorded hashes.
// Speed work on the engine or the module must not move a pixel here.
#include "board_directfb.h"
#include "render_hash.h"
#include "standin_fonts.h"

#include <directfb.h>

#include <gtest/gtest.h>

#include <stdlib.h>

#include <string>

namespace {

using fonttest::boardRoot;

IDirectFB* directfb()
{
    return fonttest::boardDirectfb();
}

// Lines of text: 0x20-0x7E in five lines, then Latin-1 letters, the euro
// sign and one character the font lacks (drawn as the fallback).
const char* const kLines[] = {
    " !\"#$%&'()*+,-./0123", "456789:;<=>?@ABCDEFG", "HIJKLMNOPQRSTUVWXYZ[",
    "\\]^_`abcdefghijklmno", "pqrstuvwxyz{|}~",      "\xC3\xA9\xC3\x84\xC3\xB6\xC3\x9F\xE2\x82\xAC\xE4\xB8\x80g",
};

uint64_t surfaceHash(int height, DFBSurfacePixelFormat format)
{
    DFBFontDescription fd{};
    fd.flags = DFDESC_HEIGHT;
    fd.height = height;
    IDirectFBFont* font = nullptr;
    const std::string path = boardRoot() + pacw::kFontFolder + "/LATIN.pac";
    if (directfb()->CreateFont(directfb(), path.c_str(), &fd, &font) != DFB_OK) {
        return 0;
    }
    DFBSurfaceDescription d{};
    d.flags = static_cast<DFBSurfaceDescriptionFlags>(DSDESC_WIDTH | DSDESC_HEIGHT | DSDESC_PIXELFORMAT | DSDESC_CAPS);
    d.width = 720;
    d.height = 6 * 36 + 8;
    d.pixelformat = format;
    d.caps = DSCAPS_SYSTEMONLY;
    IDirectFBSurface* s = nullptr;
    if (directfb()->CreateSurface(directfb(), &d, &s) != DFB_OK) {
        font->Release(font);
        return 0;
    }
    s->Clear(s, 0, 0, 0, format == DSPF_ARGB ? 0xFF : 0);
    s->SetColor(s, 0xFF, 0xC0, 0x40, 0xFF);
    s->SetFont(s, font);
    int y = 2;
    for (const char* line : kLines) {
        s->DrawString(s, line, -1, 3, y, DSTF_TOPLEFT);
        y += height + 4;
    }
    fonttest::RenderHash h;
    void* data = nullptr;
    int pitch = 0;
    if (s->Lock(s, DSLF_READ, &data, &pitch) == DFB_OK) {
        const size_t rowBytes = static_cast<size_t>(d.width) * (format == DSPF_ARGB ? 4 : 1);
        for (int row = 0; row < d.height; ++row) {
            h.add(static_cast<const uint8_t*>(data) + static_cast<long>(row) * pitch, rowBytes);
        }
        s->Unlock(s);
    }
    s->SetFont(s, nullptr);
    s->Release(s);
    font->Release(font);
    return h.value();
}

TEST(DirectFBTextGuard, SurfaceBytesAt16_24_32AreUnchanged)
{
    ASSERT_NE(directfb(), nullptr);
    struct Case {
        int height;
        DFBSurfacePixelFormat format;
        uint64_t hash;
    };
    const Case cases[] = {
        {16, DSPF_ARGB, 0x1b8af8474440a12full}, {24, DSPF_ARGB, 0x94149bf05580bb26ull},
        {32, DSPF_ARGB, 0xb3f6403a8163c595ull}, {16, DSPF_A8, 0x0b6ffa6d9a193a26ull},
        {24, DSPF_A8, 0x792730bb73a9f91cull},   {32, DSPF_A8, 0x892f24036b41d187ull},
    };
    for (const Case& c : cases) {
        const uint64_t hash = surfaceHash(c.height, c.format);
        EXPECT_EQ(hash, c.hash) << c.height << " px, format " << c.format << ": 0x" << std::hex << hash;
    }
}

}  // namespace
