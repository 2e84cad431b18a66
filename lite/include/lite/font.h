/* Fonts by name. A name is looked up in the toolkit's font folder,
 * "/usr/local/share/zol/fonts" under the board's root: "<name>.pac" (drawn by
 * the product's own DirectFB font module) when present, else "<name>.ttf".
 * A font that cannot be had falls back to the default font, and that to
 * DirectFB's built-in one, so callers always get a font. */
#ifndef LITE_FONT_H
#define LITE_FONT_H

#include <lite/types.h>

#ifdef __cplusplus
extern "C" {
#endif

#define LITE_FONT_FOLDER "/usr/local/share/zol/fonts"
/* The product's default text font. */
#define LITE_DEFAULT_FONT "NORVANEXRG_1_0_5_CID"

typedef enum {
    LITE_FONT_PLAIN = 0,
    LITE_FONT_BOLD = 1,
    LITE_FONT_ITALIC = 2,
    LITE_FONT_BOLD_ITALIC = 3
} LiteFontStyle;

typedef struct LiteFont LiteFont;

/* The font of that name, style, size (pixels) and DirectFB attributes.
 * Fonts are cached per name, style, size and attributes and live until the
 * toolkit is closed. */
DFBResult lite_get_font(const char* name, LiteFontStyle style, int size, DFBFontAttributes attr, LiteFont** ret_font);

/* The DirectFB font of a LiteFont (for GetStringWidth and the like). */
DFBResult lite_font(LiteFont* font, IDirectFBFont** ret_font);

/* Fonts stay cached; releasing is accepted for symmetry. */
DFBResult lite_release_font(LiteFont* font);

#ifdef __cplusplus
}
#endif

#endif
