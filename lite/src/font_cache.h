// The font cache (toolkit lock held).
#pragma once

#include <lite/font.h>

namespace lite {

// The cached font, loading it on first use; never nullptr while DirectFB is
// open.
LiteFont* fontFor(const char* name, LiteFontStyle style, int size, DFBFontAttributes attr);
IDirectFBFont* dfbFont(LiteFont* font);
// The pixel size the font was made at.
int fontSize(LiteFont* font);

// Frees every cached font (the toolkit is closed).
void releaseFonts();

}  // namespace lite
