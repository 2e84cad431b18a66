/* The glyph engine of the font module: .pac font images in, coverage
 * bitmaps out. Plain C entry points so that foreign callers (the DirectFB
 * module among them) can use it; no allocation, all scratch data lives in
 * the caller's work buffer. */
#ifndef ZEF_ENGINE_H
#define ZEF_ENGINE_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct GlyphCorner {
    int16_t x;
    int16_t y;
} GlyphCorner;

/* One glyph request; the order of the fields is part of the interface. */
typedef struct GlyphRequest {
    const uint8_t* fontImage;   /* the whole .pac file */
    uint8_t* workBuffer;        /* scratch space */
    int32_t workBufferSize;     /* bytes, at least ZEF_CONTEXT_BYTES */
    uint32_t encodingSelector;  /* 0: code is the glyph number */
    uint32_t charCode;
    uint32_t fallbackCode;
    int16_t cellWidth;          /* 4..256 */
    int16_t cellHeight;         /* 4..256 */
    uint16_t bitmapWidth;       /* out: columns of the (rotated) image */
    int16_t bitmapHeight;       /* out: rows of the image */
    int16_t greyLevels;         /* 2, 4 or 16 */
    uint16_t monoMode;          /* 2 levels: 0 direct, 1 two-times, 2 four-times */
    uint16_t flags;             /* ZEF_FLAG_* */
    int16_t weight;             /* 1..9 unless ZEF_FLAG_FIXED_WEIGHT */
    int16_t haloWidth;          /* 1..3 with ZEF_FLAG_HALO */
    int16_t slant;              /* shear in pixels at the top row */
    int16_t rotation;           /* degrees 0..359 */
    int16_t bitsPerPixel;       /* 1 or 8 */
    int16_t fullValue;          /* 1: coverage on the 0..255 scale */
    int16_t pitch;              /* bytes per bitmap row */
    uint8_t* bitmap;            /* output; null measures only */
    int16_t glyphWidth;         /* out: advance in pixels */
    int16_t glyphHeight;        /* out */
    GlyphCorner corners[4];     /* out: top-left, top-right, bottom-right, bottom-left */
} GlyphRequest;

enum {
    ZEF_FLAG_FIXED_WEIGHT = 0x100,
    ZEF_FLAG_HALO = 0x200,
    ZEF_FLAG_STRIKES = 0x400,
    ZEF_FLAG_PERCENTAGE = 0x1000,
};

enum {
    ZEF_OK = 0,
    ZEF_ERR_WORK = -1,     /* work space exhausted or a stage failed */
    ZEF_ERR_REQUEST = -5,  /* invalid request or no glyph */
};

/* Bytes of the work buffer that the render context takes first. */
#define ZEF_CONTEXT_BYTES 208

/* Entries for callers that only hold the image pointer: the image is trusted
 * to be as large as its own offsets say. GetGlyph returns ZEF_OK, ZEF_ERR_WORK
 * or ZEF_ERR_REQUEST. */
int GetGlyph(GlyphRequest* request);
int GetEncodingID(const uint8_t* image, uint32_t* result);
int GetNumOfGlyph(const uint8_t* image, uint32_t* result);

/* The same with the image's size: nothing outside image[0, size) is read and
 * a truncated or corrupt file fails the glyph. */
int GetGlyphSized(GlyphRequest* request, uint32_t imageSize);
int GetEncodingIDSized(const uint8_t* image, uint32_t imageSize, uint32_t* result);
int GetNumOfGlyphSized(const uint8_t* image, uint32_t imageSize, uint32_t* result);

/* What every glyph request of one image reads first: the image's header
 * and the encoding id it offers. A caller that renders many glyphs of one
 * image reads them once with ZefParseFont and hands them to
 * GetGlyphParsed, which renders as GetGlyphSized with the record's image
 * size. A request for another image than the record's is refused
 * (ZEF_ERR_REQUEST). */
typedef struct ZefParsedFont {
    const uint8_t* image; /* null: nothing read */
    uint32_t imageSize;
    int32_t headerRead;   /* 1: the image holds a whole header */
    int32_t encodingRead; /* 1: its encoding table lies inside the image */
    uint32_t encodingId;
    uint32_t header[24];  /* the engine's own form of the header */
} ZefParsedFont;

void ZefParseFont(const uint8_t* image, uint32_t imageSize, ZefParsedFont* font);
int GetGlyphParsed(GlyphRequest* request, const ZefParsedFont* font);

/* Sine and cosine of whole degrees, times 1000. */
int ZEFSin(int degrees);
int ZEFCos(int degrees);

#ifdef __cplusplus
}
#endif

#endif
