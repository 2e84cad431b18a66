// The widgets every climate page makes alike.
#pragma once

#include <lite/label.h>
#include <lite/text_button.h>

namespace climate_widgets {

// A label of the given text size, or null when the toolkit refuses.
LiteLabel* newLabel(LiteBox* box, const DFBRectangle& rect, int size);
// A white-captioned text button with its normal and pressed pictures, and
// its disabled one when given; null when the toolkit refuses.
LiteTextButton* newTextButton(LiteBox* box, const DFBRectangle& rect, const char* normal, const char* pressed,
                              const char* disabled = nullptr);

}  // namespace climate_widgets
