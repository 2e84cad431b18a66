/* The per-font record of the DirectFB module: the whole .pac file in
 * memory (one copy for all fonts of a file), the engine's work buffer and the glyph bitmap buffer, and the
 * standard glyph request that both glyph hooks make. */
#ifndef ZEF_FONT_DATA_H
#define ZEF_FONT_DATA_H

#include "zef_engine.h"

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define ZEF_WORK_BUFFER_BYTES 32768
#define ZEF_BITMAP_BUFFER_BYTES 98304

typedef struct FontDataBlock {
    uint8_t* image;        /* null when the file could not be read */
    uint8_t* workBuffer;
    uint8_t* bitmapBuffer; /* zeroed at allocation */
    uint32_t workBufferSize;
    /* The font's height when known before init_font_data (0: not known):
     * the bitmap buffer is then made for glyphs of that height only,
     * instead of the largest one. */
    int fontHeight;
    uint32_t bitmapBufferSize; /* bytes of bitmapBuffer */
    float fixedAdvance;    /* 0 for proportional fonts */
    uint32_t imageSize;
    /* The last standard request and its result, while the bitmap buffer
     * still holds that glyph: DirectFB's font core asks for a glyph's data
     * and then at once for its pixels, and the second hook takes the first
     * one's rendering instead of rendering the glyph again. */
    GlyphRequest lastRequest;
    int lastResult;
    unsigned int lastIndex;
    int lastHeight;
    int lastValid;
    /* The image's header and encodings, read when the image is read (or
     * at the first glyph of an image set by hand), not for every glyph. */
    ZefParsedFont parsed;
} FontDataBlock;

/* Resets a block to no buffers, the default work size, no known height
 * and no fixed advance; returns it (null for null). A bitmap buffer a
 * caller hands in is taken to be ZEF_BITMAP_BUFFER_BYTES large unless
 * bitmapBufferSize says otherwise. */
FontDataBlock* clear_ZEF(FontDataBlock* block);

/* Allocates the buffers that are missing (the bitmap buffer for the
 * block's fontHeight when set) and takes the whole file's image: the one
 * other fonts of the unchanged file hold, or a new read-only copy. 0 when
 * the file could not be opened, otherwise the result of closing it. A file
 * that cannot be read whole leaves the block without image. */
int init_font_data(FontDataBlock* block, const char* path);

/* Frees the buffers and lets go of the image (freed with the last font of
 * its file), and nulls them. */
void uninit_font_data(FontDataBlock* block);

/* The number of file images the fonts hold, each shared by the fonts made
 * from its file. */
int zef_font_images(void);

/* Renders glyph index at the font height into the block's bitmap with the
 * module's standard request; the engine's result (ZEF_ERR_REQUEST when the
 * block lacks a buffer or its image). The block remembers the rendering. */
int zef_render_standard(FontDataBlock* block, unsigned int index, int height, GlyphRequest* request);

/* The same, but when the block's bitmap still holds this glyph at this
 * height from the last zef_render_standard, its request and result are
 * handed back without rendering again (once: the memory is then dropped). */
int zef_rendered_standard(FontDataBlock* block, unsigned int index, int height, GlyphRequest* request);

/* Bytes between rows of the block's bitmap for a font height. */
int zef_standard_pitch(int height);

#ifdef __cplusplus
}
#endif

#endif
