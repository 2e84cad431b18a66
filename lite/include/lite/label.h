/* Labels: one text (and optionally a second text in a second colour),
 * wrapped into lines at the box width, one line every font size pixels
 * from the top of the box. Type LITE_TYPE_LABEL (0x8004). */
#ifndef LITE_LABEL_H
#define LITE_LABEL_H

#include <lite/font.h>
#include <lite/types.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef enum {
    LITE_LABEL_LEFT = 0,
    LITE_LABEL_RIGHT = 1,
    LITE_LABEL_CENTER = 2
} LiteLabelAlignment;

typedef struct LiteLabelTheme LiteLabelTheme;

typedef struct LiteLabel {
    LiteBox box;
} LiteLabel;

/* A label at rect with the default font at size pixels, black text, left
 * aligned. theme may be NULL. */
DFBResult lite_new_label(LiteBox* parent, const DFBRectangle* rect, LiteLabelTheme* theme, int size,
                         LiteLabel** ret_label);

/* The texts are copied (UTF-8). Changes show at the next draw or update. */
DFBResult lite_set_label_text(LiteLabel* label, const char* text);
/* A second text, continuing after the first, in the second colour. */
DFBResult lite_set_label_text2(LiteLabel* label, const char* text);
DFBResult lite_set_label_color(LiteLabel* label, const DFBColor* color);
DFBResult lite_set_label_color2(LiteLabel* label, const DFBColor* color);

/* Right-to-left layout: lines start at the right edge (left and right
 * alignment trade places) and words run from right to left. */
DFBResult lite_set_label_arabic(LiteLabel* label, int arabic);

DFBResult lite_set_label_font(LiteLabel* label, const char* name, LiteFontStyle style, int size,
                              DFBFontAttributes attr);
DFBResult lite_set_label_alignment(LiteLabel* label, LiteLabelAlignment alignment);

/* At most n lines are drawn; 0 means no limit. */
DFBResult lite_set_label_max_line(LiteLabel* label, int n);

/* Number of lines the whole text wraps into at the label's current width
 * and font, before any line limit; 0 without text. */
int lite_get_label_total_lines(LiteLabel* label);

/* The string identifier stored with the text. The getter returns the last
 * stored string (owned by the label), or "" when none was stored. */
DFBResult lite_set_label_sid(LiteLabel* label, const char* sid);
const char* lite_get_label_sid(LiteLabel* label);

#ifdef __cplusplus
}
#endif

#endif
