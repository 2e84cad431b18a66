// The font's record: buffers allocated once per font, the file read whole,
// and the one glyph request that DirectFB's font core ever needs.
#include "font_data.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <memory>

namespace {

struct FileCloser {
    void operator()(FILE* f) const
    {
        if (f != nullptr) {
            fclose(f);
        }
    }
};

// The whole file, or null when it cannot be read whole.
uint8_t* readWhole(FILE* f, uint32_t& size)
{
    size = 0;
    if (fseek(f, 0, SEEK_END) != 0) {
        return nullptr;
    }
    const long length = ftell(f);
    if (length <= 0 || static_cast<unsigned long>(length) > 0xFFFFFFFFul || fseek(f, 0, SEEK_SET) != 0) {
        return nullptr;
    }
    auto* image = static_cast<uint8_t*>(malloc(static_cast<size_t>(length)));
    if (image == nullptr) {
        return nullptr;
    }
    if (fread(image, 1, static_cast<size_t>(length), f) != static_cast<size_t>(length)) {
        free(image);
        return nullptr;
    }
    size = static_cast<uint32_t>(length);
    return image;
}

// A glyph may advance up to twice its cell (wide symbols); its height and
// advance come from its record in 1/256 of the cell.
constexpr int kMostCellsPerGlyph = 2;

// A record's box can be far beyond any cell (an advance of 0xFFFF, heights
// of thousands of pixels), and the engine's 16-bit sizes read such a box as
// negative. DirectFB sizes its glyph cache by the box, so a glyph whose box
// the cell cannot hold is refused like a missing one.
bool boxFitsTheCell(const GlyphRequest& q, int height)
{
    const int most = kMostCellsPerGlyph * height;
    return q.glyphWidth >= 0 && q.glyphHeight >= 0 && q.glyphWidth <= most && q.glyphHeight <= most;
}

}  // namespace

extern "C" FontDataBlock* clear_ZEF(FontDataBlock* block)
{
    if (block == nullptr) {
        return nullptr;
    }
    block->image = nullptr;
    block->workBuffer = nullptr;
    block->bitmapBuffer = nullptr;
    block->workBufferSize = ZEF_WORK_BUFFER_BYTES;
    block->fontHeight = 0;
    block->bitmapBufferSize = ZEF_BITMAP_BUFFER_BYTES;
    block->fixedAdvance = 0.0f;
    block->imageSize = 0;
    block->lastValid = 0;
    ZefParseFont(nullptr, 0, &block->parsed);
    return block;
}

extern "C" int init_font_data(FontDataBlock* block, const char* path)
{
    if (block == nullptr) {
        return 0;
    }
    block->lastValid = 0;
    if (block->workBuffer == nullptr) {
        block->workBuffer = static_cast<uint8_t*>(malloc(ZEF_WORK_BUFFER_BYTES));
    }
    if (block->bitmapBuffer == nullptr) {
        // The standard request renders a cell of the font's height: rows of
        // that many columns rounded up to even, as many rows.
        const int h = block->fontHeight;
        const long bytes = h > 0 && static_cast<long>(zef_standard_pitch(h)) * h < ZEF_BITMAP_BUFFER_BYTES
                               ? static_cast<long>(zef_standard_pitch(h)) * h
                               : ZEF_BITMAP_BUFFER_BYTES;
        block->bitmapBuffer = static_cast<uint8_t*>(calloc(1, static_cast<size_t>(bytes)));
        block->bitmapBufferSize = block->bitmapBuffer != nullptr ? static_cast<uint32_t>(bytes) : 0;
    }
    std::unique_ptr<FILE, FileCloser> file(path != nullptr ? fopen(path, "rb") : nullptr);
    if (!file) {
        block->image = nullptr;
        block->imageSize = 0;
        ZefParseFont(nullptr, 0, &block->parsed);
        return 0;
    }
    free(block->image);
    block->image = readWhole(file.get(), block->imageSize);
    ZefParseFont(block->image, block->imageSize, &block->parsed);
    return fclose(file.release());
}

extern "C" void uninit_font_data(FontDataBlock* block)
{
    if (block == nullptr) {
        return;
    }
    block->lastValid = 0;
    free(block->image);
    free(block->bitmapBuffer);
    free(block->workBuffer);
    block->image = nullptr;
    block->bitmapBuffer = nullptr;
    block->bitmapBufferSize = ZEF_BITMAP_BUFFER_BYTES;
    block->workBuffer = nullptr;
    block->imageSize = 0;
    ZefParseFont(nullptr, 0, &block->parsed);
}

extern "C" int zef_standard_pitch(int height)
{
    return (height + 1) & ~1;
}

extern "C" int zef_render_standard(FontDataBlock* block, unsigned int index, int height, GlyphRequest* q)
{
    memset(q, 0, sizeof(*q));
    if (block == nullptr) {
        return ZEF_ERR_REQUEST;
    }
    // The bitmap buffer is about to change: no earlier rendering stands.
    block->lastValid = 0;
    if (block->image == nullptr || block->workBuffer == nullptr || block->bitmapBuffer == nullptr) {
        return ZEF_ERR_REQUEST;
    }
    q->fontImage = block->image;
    q->workBuffer = block->workBuffer;
    q->workBufferSize = static_cast<int32_t>(block->workBufferSize);
    q->encodingSelector = 1;
    q->charCode = index;
    q->fallbackCode = '?';
    q->cellWidth = static_cast<int16_t>(height);
    q->cellHeight = static_cast<int16_t>(height);
    q->greyLevels = 16;
    q->monoMode = 1;
    q->flags = 0;
    q->weight = 2;
    q->bitsPerPixel = 8;
    q->fullValue = 1;
    q->pitch = static_cast<int16_t>(zef_standard_pitch(height));
    q->bitmap = block->bitmapBuffer;
    // A height the bitmap buffer cannot hold is a cell the engine refuses.
    if (height < 0 || static_cast<long>(q->pitch) * height > static_cast<long>(block->bitmapBufferSize)) {
        return ZEF_ERR_REQUEST;
    }
    if (block->parsed.image != block->image || block->parsed.imageSize != block->imageSize) {
        ZefParseFont(block->image, block->imageSize, &block->parsed);
    }
    int rc = GetGlyphParsed(q, &block->parsed);
    if (rc == ZEF_OK && !boxFitsTheCell(*q, height)) {
        rc = ZEF_ERR_REQUEST;
    }
    block->lastRequest = *q;
    block->lastResult = rc;
    block->lastIndex = index;
    block->lastHeight = height;
    block->lastValid = 1;
    return rc;
}

extern "C" int zef_rendered_standard(FontDataBlock* block, unsigned int index, int height, GlyphRequest* q)
{
    if (block != nullptr && block->lastValid != 0 && block->lastIndex == index && block->lastHeight == height &&
        block->image != nullptr && block->lastRequest.fontImage == block->image &&
        block->lastRequest.bitmap == block->bitmapBuffer) {
        block->lastValid = 0;
        *q = block->lastRequest;
        return block->lastResult;
    }
    return zef_render_standard(block, index, height, q);
}
