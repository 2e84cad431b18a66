/*
 * Steps in the life of a DirectFB font interface: create the core font, set its metrics, construct
 * the interface, place glyphs, release. Placing a glyph reads the ascender, so the metrics must be
 * set first.
 */
#include "core_font_steps.h"

#include <core/surface.h>
#include <direct/mem.h>
#include <media/idirectfbfont.h>

DFBResult zef_create_core_font(IDirectFBFont* thiz, CoreDFB* core, const char* filename, DFBFontDescription* desc,
                               CoreFont** font)
{
    *font = NULL;
    DFBResult ret = dfb_font_create(core, desc, filename, font);
    if (ret) {
        DIRECT_DEALLOCATE_INTERFACE(thiz);
    }
    return ret;
}

DFBResult zef_construct_font(IDirectFBFont* thiz, CoreFont* font, DirectResult (*release)(IDirectFBFont* thiz))
{
    DFBResult ret = IDirectFBFont_Construct(thiz, font);
    if (ret) {
        return ret;
    }
    /* Set after the construct call, which installs DirectFB's own Release. */
    thiz->Release = release;
    return DFB_OK;
}

void zef_set_font_metrics(CoreFont* font, int size, int height)
{
    /* The integer division comes first, so size 24 gives ascender 16 and descender -4. */
    font->ascender = 4 * (size / 5);
    font->descender = -(size / 5);
    font->height = height;
    font->maxadvance = size;
}

void zef_place_glyph(const CoreFont* font, const CoreSurface* surface, CoreGlyphData* data, int width, int height)
{
    if (data->start + width > surface->config.size.w) {
        width = surface->config.size.w - data->start;
    }
    if (height > surface->config.size.h) {
        height = surface->config.size.h;
    }
    data->width = width;
    data->height = height;
    /* Upright text has up_unit_x 0 and so left 0; with ascender 16 and up_unit_x -1 it is 16. */
    data->left = (int) (-font->ascender * font->up_unit_x);
    data->top = 0;
}

DirectResult zef_release_font(IDirectFBFont* thiz, void (*free_impl)(void* impl))
{
    if (!thiz) {
        return DR_THIZNULL;
    }
    IDirectFBFont_data* data = (IDirectFBFont_data*) thiz->priv;
    if (!data) {
        return DR_DEAD;
    }
    if (--data->ref > 0) {
        return DR_OK;
    }
    CoreFont* font = data->font;
    if (font && font->impl_data) {
        if (free_impl) {
            /* Runs before the block is freed, as free_impl still needs to read it; the interface
               goes last because data and font are reached through it. */
            free_impl(font->impl_data);
        }
        D_FREE(font->impl_data);
        font->impl_data = NULL;
    }
    IDirectFBFont_Destruct(thiz);
    return DR_OK;
}
