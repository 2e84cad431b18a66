// The confirmation a climate page puts over itself before it sends a
// request (climatisation started or stopped, the additional timer deleted):
// the full-screen overlay picture, one or two texts in font size 22, a
// confirm button in the standard pictures and a cancel button in the cancel
// pictures. The page gives its places, captions and what its own widgets do
// while the overlay is up in a ClimateConfirmLook; building, showing,
// laying out the texts, cancel and the back key are the same on every page:
//
//     const ClimateConfirmLook kLook{&heroAct, kTextRect, true, kConfirmRect, kCancelRect, ...};
//     ClimateConfirm confirm;
//     climateConfirmBuild(&confirm, &kLook, box);          // hidden, as built
//     climateConfirmSetTexts(&confirm, on ? kStopTexts : kStartTexts);
//     climateConfirmShow(&confirm, true);
#pragma once

#include "activity.h"

#include <lite/image.h>
#include <lite/label.h>
#include <lite/text_button.h>

#include <stdint.h>

struct ClimateConfirmLook {
    // The page whose window is redrawn after cancel and the back key.
    activity_t* activity;
    // The box of the text, or of each of the two texts, before they are laid
    // out.
    DFBRectangle text;
    bool twoTexts;
    DFBRectangle confirm;
    DFBRectangle cancel;
    // The confirm button's caption as built; null: none until the texts are
    // set.
    const char* confirmCaption;
    const char* confirmFont;
    // The buttons are enabled only while the overlay is up; otherwise they
    // keep their enabled state.
    bool enableWhileShown;
    LiteTextButtonPressFunc onConfirm;
    // The page's own widgets that make way for the overlay (or come back);
    // null when the page has none.
    void (*makeWay)(bool shown);
};

// What the two texts and the confirm button say, and the tags whose font
// sizes measure the texts' heights.
struct ClimateConfirmTexts {
    const char* primary;
    const char* secondary;
    const char* caption;
    const char* captionFont;
    const char* primaryMeasure;
    const char* secondaryMeasure;
};

struct ClimateConfirm {
    const ClimateConfirmLook* look;
    LiteImage* background;
    LiteLabel* primary;
    LiteLabel* secondary;
    LiteTextButton* confirmButton;
    LiteTextButton* cancelButton;
    uint8_t shown;
};

// Width of the texts and the height they are centred in, from the top.
constexpr int kClimateConfirmTextWidth = 200;
constexpr int kClimateConfirmTextArea = 198;

// A confirm button: the standard pictures, a white caption (when given) in
// the font of the font tag, and its press. Null when the toolkit refuses it.
LiteTextButton* climateNewConfirmButton(LiteBox* box, const DFBRectangle& rect, const char* caption, const char* font,
                                        LiteTextButtonPressFunc press);

// The overlay's picture, texts and buttons on box, in that order, and
// hidden. The cancel button says "LS_AC_LABEL_CANCEL_BUTTON" and hides the
// overlay again.
void climateConfirmBuild(ClimateConfirm* confirm, const ClimateConfirmLook* look, LiteBox* box);

// Up or down: the overlay's widgets, the page's own through makeWay, and
// shown.
void climateConfirmShow(ClimateConfirm* confirm, bool shown);

// The back key: an overlay that is up goes down and the page is redrawn;
// true then, false when it was not up.
bool climateConfirmBack(ClimateConfirm* confirm);

// The two texts, each 200 px wide, the secondary in grey, centred together
// in the top 198 px (or from the top when they do not fit), and the confirm
// caption.
void climateConfirmSetTexts(ClimateConfirm* confirm, const ClimateConfirmTexts& texts);

// The single text in white, 200 px wide, in the look's text box.
void climateConfirmSetText(ClimateConfirm* confirm, const char* tag);

// The overlay is up, as the cancel button shows: the page's list leaves
// touches alone.
bool climateConfirmCoversTouch(const ClimateConfirm* confirm);

// The confirm and cancel buttons back to normal.
void climateConfirmUnpress(ClimateConfirm* confirm);
