/* A font module for the font benchmark only, never installed on a board:
 * it reports the same glyph boxes and advances as the ZEF module and draws
 * nothing, so that text drawn with it costs what DirectFB's font core and
 * glyph cache cost per glyph, the floor of any font module. The boxes are
 * measured with the engine when the font is created, outside the timing.
 * It takes only files whose name ends in ".boxes" (a copy of a .pac). */
#include <directfb.h>

#include <core/coretypes.h>
#include <core/fonts.h>
#include <core/surface.h>
#include <core/surface_buffer.h>
#include <direct/interface.h>
#include <direct/mem.h>
#include <media/idirectfbfont.h>

#include <stdint.h>
#include <string.h>

#include "core_font_steps.h"
#include "font_data.h"

static DFBResult Probe(IDirectFBFont_ProbeContext* ctx);
static DFBResult Construct(IDirectFBFont* thiz, CoreDFB* core, IDirectFBFont_ProbeContext* ctx,
                           DFBFontDescription* desc);

#include <direct/interface_implementation.h>

DIRECT_INTERFACE_IMPLEMENTATION(IDirectFBFont, BOXES)

enum { kCodes = 256 };

typedef struct Boxes {
    int ok[kCodes];
    int width[kCodes];
    int height[kCodes];
} Boxes;

static DFBResult get_glyph_data(CoreFont* font, unsigned int index, CoreGlyphData* data)
{
    const Boxes* boxes = (const Boxes*) font->impl_data;
    if (index >= kCodes || !boxes->ok[index]) {
        return DFB_FAILURE;
    }
    data->width = boxes->width[index];
    data->height = boxes->height[index];
    data->xadvance = (int) (-data->width * font->up_unit_y);
    data->yadvance = (int) (data->height * font->up_unit_x);
    return DFB_OK;
}

/* The cache surface is locked and let go as a module that draws must do;
 * the sizes are clipped to it as the ZEF module clips them. The cell is
 * written whole, as a module that draws writes it, so that its cost does
 * not hang on what the cache held before. */
static DFBResult render_glyph(CoreFont* font, unsigned int index, CoreGlyphData* data)
{
    (void) index;
    CoreSurface* surface = data->surface;
    CoreSurfaceBufferLock lock;
    DFBResult ret = dfb_surface_lock_buffer(surface, CSBR_BACK, CSAID_CPU, CSAF_WRITE, &lock);
    if (ret) {
        return ret;
    }
    zef_place_glyph(font, surface, data, data->width, data->height);
    const DFBSurfacePixelFormat format = surface->config.format;
    uint8_t* cell = (uint8_t*) lock.addr + (data->start * DFB_BITS_PER_PIXEL(format) + 7) / 8;
    const int bytes = DFB_BYTES_PER_LINE(format, data->width);
    for (int y = 0; y < data->height; ++y) {
        memset(cell + y * lock.pitch, 0, (size_t) bytes);
    }
    dfb_surface_unlock_buffer(surface, &lock);
    return DFB_OK;
}

static DirectResult Boxes_Release(IDirectFBFont* thiz)
{
    return zef_release_font(thiz, NULL);
}

static DFBResult Probe(IDirectFBFont_ProbeContext* ctx)
{
    if (!ctx || !ctx->filename) {
        return DFB_UNSUPPORTED;
    }
    const size_t n = strlen(ctx->filename);
    return n > 6 && strcmp(ctx->filename + n - 6, ".boxes") == 0 ? DFB_OK : DFB_UNSUPPORTED;
}

static DFBResult Construct(IDirectFBFont* thiz, CoreDFB* core, IDirectFBFont_ProbeContext* ctx,
                           DFBFontDescription* desc)
{
    CoreFont* font = NULL;
    DFBResult ret = zef_create_core_font(thiz, core, ctx->filename, desc, &font);
    if (ret) {
        return ret;
    }
    const int size = desc->height;
    zef_set_font_metrics(font, size, desc->height);
    font->up_unit_x = 0.0f;
    font->up_unit_y = -1.0f;

    Boxes* boxes = (Boxes*) D_CALLOC(1, sizeof(Boxes));
    FontDataBlock block;
    clear_ZEF(&block);
    init_font_data(&block, ctx->filename);
    for (unsigned int code = 0; boxes && code < kCodes; ++code) {
        GlyphRequest q;
        if (zef_render_standard(&block, code, size, &q) == 0) {
            boxes->ok[code] = 1;
            boxes->width[code] = q.glyphWidth;
            boxes->height[code] = q.glyphHeight;
        }
    }
    uninit_font_data(&block);
    font->GetGlyphData = get_glyph_data;
    font->RenderGlyph = render_glyph;
    font->impl_data = boxes;

    return zef_construct_font(thiz, font, Boxes_Release);
}
