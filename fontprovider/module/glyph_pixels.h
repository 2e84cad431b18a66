/* Coverage bytes (0..255) into the pixels of DirectFB's glyph cache: white
 * colour, the coverage as alpha, in thirteen pixel formats. */
#ifndef ZEF_GLYPH_PIXELS_H
#define ZEF_GLYPH_PIXELS_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef enum ZefPixelFormat {
    ZEF_PF_A8,
    ZEF_PF_ARGB1555,
    ZEF_PF_RGBA5551,
    ZEF_PF_ARGB2554,
    ZEF_PF_ARGB4444,
    ZEF_PF_RGBA4444,
    ZEF_PF_ARGB8565,
    ZEF_PF_ARGB,
    ZEF_PF_AIRGB,
    ZEF_PF_A4,
    ZEF_PF_A1,
    ZEF_PF_A1_LSB,
    ZEF_PF_LUT2,
    ZEF_PF_COUNT
} ZefPixelFormat;

/* Writes width pixels from coverage (count of them, the rest of the width
 * taken as 0) into dst. premultiplied selects the premultiplied rules. */
void zef_convert_row(ZefPixelFormat format, int premultiplied, const uint8_t* coverage, int count, int width,
                     uint8_t* dst);

/* A whole glyph: height rows of width pixels from rows rows of coverage
 * (pitch bytes apart, count of them a row), rows beyond them taken as 0,
 * into dst (dstPitch bytes apart). */
void zef_convert_rows(ZefPixelFormat format, int premultiplied, const uint8_t* coverage, int pitch, int count,
                      int rows, int width, int height, uint8_t* dst, int dstPitch);

#ifdef __cplusplus
}
#endif

#endif
