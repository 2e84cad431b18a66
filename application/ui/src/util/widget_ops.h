// The toolkit's everyday calls on a widget a page may not have: a widget or
// picture the toolkit refused leaves its pointer null, and the call is then
// skipped.
#pragma once

#include <lite/box.h>
#include <lite/button.h>
#include <lite/image.h>
#include <lite/label.h>

void setVisible(LiteBox* box, bool visible);
void setVisible(LiteImage* image, bool visible);
void setVisible(LiteLabel* label, bool visible);
void enableButton(LiteButton* button, bool enabled);
