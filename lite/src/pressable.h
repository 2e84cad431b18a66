// What buttons and text buttons share: a picture per state, the pressed
// look between a touch down and its release, the enable state, and the press
// callback on a release inside after a press. Lock held unless noted.
#pragma once

#include <lite/button.h>
#include <lite/text_button.h>

#include "box_tree.h"
#include "stored_name.h"

namespace lite {

struct PressableImpl : BoxImpl {
    ~PressableImpl() override;

    IDirectFBSurface* faces[LITE_BS_MAX] = {};
    StoredName imageName;
    LiteButtonState state = LITE_BS_NORMAL;
    bool enabled = true;
    bool pressed = false;
    bool inside = false;
    // The touch that pressed it (Toolkit::touches at the press). A page
    // that hit-tests itself may hand the release of a later touch to a
    // button whose own release went elsewhere: that press is over.
    unsigned touch = 0;
    // One of the two, by the kind of widget.
    LiteButtonPressFunc buttonPress = nullptr;
    LiteTextButtonPressFunc textButtonPress = nullptr;
    void* pressData = nullptr;
};

// The pressable record behind a button or text button box, or nullptr.
PressableImpl* pressableOf(LiteBox* box);

// Sets up the box's mouse handlers and marks it active.
void makePressable(LiteBox* box);

// The state whose picture shows now.
LiteButtonState shownState(const PressableImpl& p);

// Draws the picture of the shown state (the normal one when that state has
// none) over the whole box.
void drawFace(LiteBox* box, const PressableImpl& p);

// The setters below redraw the box when its window is on show.
DFBResult setFace(LiteBox* box, PressableImpl* p, int state, const char* path);
void setEnabled(LiteBox* box, PressableImpl* p, bool enabled);
// The state shown while not pressed; the normal state also ends a press in
// progress.
DFBResult setState(LiteBox* box, PressableImpl* p, int state);

}  // namespace lite
