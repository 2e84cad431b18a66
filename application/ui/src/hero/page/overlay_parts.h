// What the system overlays (power-off question, battery and temperature
// warnings) build and handle alike: their labels, their text buttons and
// the release of a pressed button.
#pragma once

#include "picture_path.h"

#include <lite/label.h>
#include <lite/text_button.h>
#include <lite/types.h>

#include <initializer_list>

// A text button of an overlay: its caption's tag, its three pictures for
// the states normal, pressed and disabled, and what a press does.
struct OverlayButtonLook {
    const char* tag;
    const char* const* images;
    LiteTextButtonPressFunc press;
};

// The standard OK button's pictures.
inline constexpr auto kOverlayOkNormal = picturePath("button_standard.png");
inline constexpr auto kOverlayOkPressed = picturePath("button_standard_pressed.png");
inline constexpr const char* kOverlayOkImages[3] = {kOverlayOkNormal, kOverlayOkPressed, kOverlayOkNormal};

// A button at box with the look's pictures (the normal one's name kept for
// the content dump), white caption and press handler; the caption is the
// tag's text in the default font until overlaySetButtonTexts. Null when the
// toolkit refuses it.
LiteTextButton* overlayNewButton(LiteBox* parent, const DFBRectangle& box, const OverlayButtonLook& look);

// An empty label, placed and texted later; null when the toolkit refuses
// it.
LiteLabel* overlayNewLabel(LiteBox* parent);

// The tag's font on the button; nothing for a null button.
void overlaySetButtonFont(LiteTextButton* button, const char* tag);
// The tag's font and text on the button; nothing for a null button.
void overlaySetButtonTexts(LiteTextButton* button, const char* tag);

// onEvent's body: the UI's "clear pressed" event (14) puts each button
// back to normal, so none stays drawn pressed after its press went
// elsewhere. 0.
int overlayClearPressed(int id, std::initializer_list<LiteTextButton*> buttons);
