/* The DirectFB font interface "ZEF": registration, probe by the .pac file
 * names, construction of the core font, release, and the two glyph hooks
 * that fill DirectFB's glyph cache from the glyph engine. */
#include <directfb.h>

#include <core/coretypes.h>
#include <core/fonts.h>
#include <core/surface.h>
#include <core/surface_buffer.h>
#include <direct/interface.h>
#include <direct/mem.h>
#include <direct/messages.h>
#include <media/idirectfbfont.h>

#include <math.h>
#include <string.h>

#include "core_font_steps.h"
#include "font_data.h"
#include "glyph_pixels.h"

static DFBResult IDirectFBFont_ZEF_Probe(IDirectFBFont_ProbeContext* ctx);
static DFBResult IDirectFBFont_ZEF_Construct(IDirectFBFont* thiz, CoreDFB* core, IDirectFBFont_ProbeContext* ctx,
                                             DFBFontDescription* desc);

/* DirectFB's interface table and its declaration macro know the entries by
 * plain names; the module's own names stand in for them. */
#define GetType IDirectFBFont_ZEF_GetType
#define GetImplementation IDirectFBFont_ZEF_GetImplementation
#define Probe IDirectFBFont_ZEF_Probe
#define Construct IDirectFBFont_ZEF_Construct
#include <direct/interface_implementation.h>

DIRECT_INTERFACE_IMPLEMENTATION(IDirectFBFont, ZEF)
#undef GetType
#undef GetImplementation
#undef Probe
#undef Construct

/* The file names that mark a .pac font, tested in this order. */
static const char* const kPacNames[] = {"TAIWAN.pac", "CHINA.pac", "JAPAN.pac", "KOREA.pac", "LATIN.pac", "SYMBOL.pac"};

static const struct {
    DFBSurfacePixelFormat dfb;
    ZefPixelFormat zef;
} kFormats[] = {
    {DSPF_A8, ZEF_PF_A8},         {DSPF_ARGB1555, ZEF_PF_ARGB1555}, {DSPF_RGBA5551, ZEF_PF_RGBA5551},
    {DSPF_ARGB2554, ZEF_PF_ARGB2554}, {DSPF_ARGB4444, ZEF_PF_ARGB4444}, {DSPF_RGBA4444, ZEF_PF_RGBA4444},
    {DSPF_ARGB8565, ZEF_PF_ARGB8565}, {DSPF_ARGB, ZEF_PF_ARGB},     {DSPF_AiRGB, ZEF_PF_AIRGB},
    {DSPF_A4, ZEF_PF_A4},         {DSPF_A1, ZEF_PF_A1},             {DSPF_A1_LSB, ZEF_PF_A1_LSB},
    {DSPF_LUT2, ZEF_PF_LUT2},
};

static int zef_format_of(DFBSurfacePixelFormat format)
{
    for (size_t i = 0; i < sizeof(kFormats) / sizeof(kFormats[0]); ++i) {
        if (kFormats[i].dfb == format) {
            return (int) kFormats[i].zef;
        }
    }
    return -1;
}

static DFBResult get_glyph_data(CoreFont* font, unsigned int index, CoreGlyphData* data)
{
    GlyphRequest q;
    FontDataBlock* block = (FontDataBlock*) font->impl_data;
    if (zef_render_standard(block, index, font->height, &q) != 0) {
        return DFB_FAILURE;
    }
    data->width = q.glyphWidth;
    data->height = q.glyphHeight;
    if (block->fixedAdvance != 0.0f) {
        data->xadvance = (int) (-block->fixedAdvance * font->up_unit_y);
        data->yadvance = (int) (block->fixedAdvance * font->up_unit_x);
    } else {
        data->xadvance = (int) (-data->width * font->up_unit_y);
        data->yadvance = (int) (data->height * font->up_unit_x);
    }
    return DFB_OK;
}

static DFBResult render_glyph(CoreFont* font, unsigned int index, CoreGlyphData* data)
{
    GlyphRequest q;
    FontDataBlock* block = (FontDataBlock*) font->impl_data;
    /* DirectFB's font core asks for the glyph's data just before its
     * pixels: the rendering made for get_glyph_data is taken again. */
    if ((zef_rendered_standard(block, index, font->height, &q) & 0xFFFF) != 0) {
        return DFB_FAILURE;
    }
    CoreSurface* surface = data->surface;
    CoreSurfaceBufferLock lock;
    DFBResult ret = dfb_surface_lock_buffer(surface, CSBR_BACK, CSAID_CPU, CSAF_WRITE, &lock);
    if (ret) {
        D_DERROR(ret, "DirectFB/ZEFFont: Unable to lock surface!\n");
        return ret;
    }
    zef_place_glyph(font, surface, data, q.glyphWidth, q.glyphHeight);
    const int width = data->width;
    const int height = data->height;

    const DFBSurfacePixelFormat format = surface->config.format;
    const int zef = zef_format_of(format);
    const int premultiplied = (font->surface_caps & DSCAPS_PREMULTIPLIED) != 0;
    /* Only what was rendered is copied: columns and rows beyond the
     * bitmap's own are zero, never the next row's pixels. */
    int columns = q.bitmapWidth < q.pitch ? q.bitmapWidth : q.pitch;
    if (columns > width) {
        columns = width;
    }
    uint8_t* dst = (uint8_t*) lock.addr + (data->start * DFB_BITS_PER_PIXEL(format) + 7) / 8;
    if (zef < 0) {
        D_UNIMPLEMENTED();
    } else {
        zef_convert_rows((ZefPixelFormat) zef, premultiplied, q.bitmap, q.pitch, columns, q.bitmapHeight, width,
                         height, dst, lock.pitch);
    }
    dfb_surface_unlock_buffer(surface, &lock);
    return DFB_OK;
}

static void free_font_data(void* impl)
{
    uninit_font_data((FontDataBlock*) impl);
}

static DirectResult IDirectFBFont_ZEF_Release(IDirectFBFont* thiz)
{
    return zef_release_font(thiz, free_font_data);
}

static DFBResult IDirectFBFont_ZEF_Probe(IDirectFBFont_ProbeContext* ctx)
{
    if (!ctx || !ctx->filename) {
        return DFB_UNSUPPORTED;
    }
    for (size_t i = 0; i < sizeof(kPacNames) / sizeof(kPacNames[0]); ++i) {
        if (strstr(ctx->filename, kPacNames[i])) {
            return DFB_OK;
        }
    }
    return DFB_UNSUPPORTED;
}

static DFBResult IDirectFBFont_ZEF_Construct(IDirectFBFont* thiz, CoreDFB* core, IDirectFBFont_ProbeContext* ctx,
                                             DFBFontDescription* desc)
{
    CoreFont* font = NULL;
    DFBResult ret = zef_create_core_font(thiz, core, ctx->filename, desc, &font);
    if (ret) {
        return ret;
    }
    /* The caller's description stays as it was given. */
    const int rotation = (desc->flags & DFDESC_ROTATION) ? desc->rotation : 0;
    const int size = (desc->flags & DFDESC_WIDTH) ? desc->width : desc->height;
    zef_set_font_metrics(font, size, desc->height);
    const float angle = (float) (rotation * 2.0 * M_PI / 16777216.0);
    font->up_unit_x = -sinf(angle);
    font->up_unit_y = -cosf(angle);

    FontDataBlock* block = clear_ZEF((FontDataBlock*) D_CALLOC(1, sizeof(FontDataBlock)));
    if (block) {
        /* Glyphs are only ever asked for at the font's height. */
        block->fontHeight = font->height;
    }
    if ((desc->flags & DFDESC_FIXEDADVANCE) && block) {
        font->maxadvance = desc->fixed_advance;
        block->fixedAdvance = (float) desc->fixed_advance;
    }
    font->GetGlyphData = get_glyph_data;
    font->RenderGlyph = render_glyph;
    init_font_data(block, ctx->filename);
    font->impl_data = block;

    return zef_construct_font(thiz, font, IDirectFBFont_ZEF_Release);
}
