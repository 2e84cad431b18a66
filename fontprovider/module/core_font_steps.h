/* The steps a DirectFB font module of this project takes on DirectFB's core
 * font, shared by the ZEF module and the benchmark's box-only module so that
 * both report the same metrics and glyph places. */
#ifndef CORE_FONT_STEPS_H
#define CORE_FONT_STEPS_H

#include <directfb.h>

#include <core/coretypes.h>
#include <core/fonts.h>
#include <direct/interface.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The core font of a new interface, made from the file and description;
 * when DirectFB refuses it, the interface is deallocated, as a module's
 * Construct must. */
DFBResult zef_create_core_font(IDirectFBFont* thiz, CoreDFB* core, const char* filename, DFBFontDescription* desc,
                               CoreFont** font);

/* Constructs the interface on the finished core font, with release as the
 * interface's Release. */
DFBResult zef_construct_font(IDirectFBFont* thiz, CoreFont* font, DirectResult (*release)(IDirectFBFont* thiz));

/* The font's metrics for glyphs of size pixels in a line of height pixels:
 * four fifths above the baseline, one fifth below. */
void zef_set_font_metrics(CoreFont* font, int size, int height);

/* Stores a glyph of width x height in the cache entry at data->start,
 * clipped to the cache surface, with its place left of the baseline. */
void zef_place_glyph(const CoreFont* font, const CoreSurface* surface, CoreGlyphData* data, int width, int height);

/* The interface's Release: the last reference hands the font's own data to
 * free_impl (when not null), frees it and destroys the interface. */
DirectResult zef_release_font(IDirectFBFont* thiz, void (*free_impl)(void* impl));

#ifdef __cplusplus
}
#endif

#endif
