// The font's record: buffers allocated once per font, the file read whole,
// and the one glyph request that DirectFB's font core ever needs.
//
// The pages make several fonts (sizes, styles) from one .pac file: the
// fonts of a file share one read-only copy of its image. A copy is known by
// the file's device and inode and taken by a new font only while the file's
// size and times are those it was read with; it is freed with the last font
// that holds it. DirectFB may make and release fonts from several threads:
// the table of copies has a lock of its own, and no file is read under it.
#include "font_data.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

#include <map>
#include <memory>
#include <mutex>
#include <utility>

namespace {

using FileId = std::pair<dev_t, ino_t>;

struct SharedImage {
    FileId id;
    off_t size = 0;
    timespec modified{};
    timespec changed{};
    unsigned users = 0;
};

struct ImageTable {
    std::mutex mutex;
    std::map<uint8_t*, SharedImage> byImage;
    // The copy new fonts of a file take: the one read last.
    std::map<FileId, uint8_t*> byFile;
};

// A font released while the process exits still finds the table: it is
// never destroyed.
ImageTable& imageTable()
{
    static auto* table = new ImageTable;
    return *table;
}

bool sameTime(const timespec& a, const timespec& b)
{
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

bool sameFile(const SharedImage& s, const struct stat& st)
{
    return s.size == st.st_size && sameTime(s.modified, st.st_mtim) && sameTime(s.changed, st.st_ctim);
}

// Under the table's lock: the copy of the file as st describes it, taken
// for one more font; null when there is none.
uint8_t* takeLocked(ImageTable& t, const struct stat& st)
{
    const auto latest = t.byFile.find(FileId{st.st_dev, st.st_ino});
    if (latest == t.byFile.end()) {
        return nullptr;
    }
    SharedImage& s = t.byImage[latest->second];
    if (!sameFile(s, st)) {
        return nullptr;
    }
    ++s.users;
    return latest->second;
}

uint8_t* takeShared(const struct stat& st)
{
    ImageTable& t = imageTable();
    std::lock_guard<std::mutex> g(t.mutex);
    return takeLocked(t, st);
}

// Offers a copy just read from the file st describes: another font's copy
// of the same file read meanwhile is taken instead and the offered one
// freed, so a file has one copy however many threads read it at once.
uint8_t* shareImage(uint8_t* image, const struct stat& st)
{
    ImageTable& t = imageTable();
    std::lock_guard<std::mutex> g(t.mutex);
    if (uint8_t* other = takeLocked(t, st)) {
        free(image);
        return other;
    }
    SharedImage& s = t.byImage[image];
    s.id = FileId{st.st_dev, st.st_ino};
    s.size = st.st_size;
    s.modified = st.st_mtim;
    s.changed = st.st_ctim;
    s.users = 1;
    t.byFile[s.id] = image;
    return image;
}

// One font lets go of its image; the last one frees it. An image the table
// does not know (set by hand, or read from a file that changed while it was
// read) is the font's own.
void releaseImage(uint8_t* image)
{
    if (image == nullptr) {
        return;
    }
    {
        ImageTable& t = imageTable();
        std::lock_guard<std::mutex> g(t.mutex);
        const auto it = t.byImage.find(image);
        if (it != t.byImage.end()) {
            if (--it->second.users > 0) {
                return;
            }
            const auto latest = t.byFile.find(it->second.id);
            if (latest != t.byFile.end() && latest->second == image) {
                t.byFile.erase(latest);
            }
            t.byImage.erase(it);
        }
    }
    free(image);
}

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

bool unchanged(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
           sameTime(a.st_mtim, b.st_mtim) && sameTime(a.st_ctim, b.st_ctim);
}

// The file's image: the copy the fonts of the file share, or the font's own
// when the file is no plain file or changed while it was read; null when it
// cannot be read whole.
uint8_t* imageOf(FILE* f, uint32_t& size)
{
    struct stat before;
    if (fstat(fileno(f), &before) != 0 || !S_ISREG(before.st_mode)) {
        return readWhole(f, size);
    }
    if (uint8_t* shared = takeShared(before)) {
        size = static_cast<uint32_t>(before.st_size);
        return shared;
    }
    uint8_t* image = readWhole(f, size);
    struct stat after;
    if (image == nullptr || fstat(fileno(f), &after) != 0 || !unchanged(before, after) ||
        static_cast<off_t>(size) != before.st_size) {
        return image;
    }
    return shareImage(image, before);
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
    releaseImage(block->image);
    block->image = nullptr;
    block->imageSize = 0;
    if (!file) {
        ZefParseFont(nullptr, 0, &block->parsed);
        return 0;
    }
    block->image = imageOf(file.get(), block->imageSize);
    ZefParseFont(block->image, block->imageSize, &block->parsed);
    return fclose(file.release());
}

extern "C" void uninit_font_data(FontDataBlock* block)
{
    if (block == nullptr) {
        return;
    }
    block->lastValid = 0;
    releaseImage(block->image);
    free(block->bitmapBuffer);
    free(block->workBuffer);
    block->image = nullptr;
    block->bitmapBuffer = nullptr;
    block->bitmapBufferSize = ZEF_BITMAP_BUFFER_BYTES;
    block->workBuffer = nullptr;
    block->imageSize = 0;
    ZefParseFont(nullptr, 0, &block->parsed);
}

extern "C" int zef_font_images(void)
{
    ImageTable& t = imageTable();
    std::lock_guard<std::mutex> g(t.mutex);
    return static_cast<int>(t.byImage.size());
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
