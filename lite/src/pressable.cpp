/*
 * Turns touches on a box into a pressed look and a callback. A press is a record of flags: touch
 * down sets them, motion tracks whether the finger is still over the box, and release clears them
 * before the callback runs. The picture drawn is worked out from those flags at each draw, so the
 * handlers and setters change the record first and redraw after.
 */
#include "pressable.h"

#include "box_drawing.h"
#include "picture.h"
#include "png_loader.h"
#include "toolkit.h"
#include "widget.h"

namespace lite {

namespace {

bool contains(const LiteBox* box, int x, int y)
{
    // x and y count from the box's own corner, so rect.x and rect.y play no part; at a width of
    // 100, 99 is inside and 100 is not.
    return x >= 0 && y >= 0 && x < box->rect.w && y < box->rect.h;
}

int onDown(LiteBox* box, int, int, DFBInputDeviceButtonIdentifier)
{
    CallLock lock("button.down");
    PressableImpl* p = pressableOf(box);
    if (p == nullptr || !p->enabled) {
        return 0;
    }
    p->pressed = true;
    p->inside = true;
    p->touch = toolkit().touches;
    drawBox(box, nullptr, true);
    return 1;
}

// A press left over from an earlier touch ends without firing.
bool staleAfterOldTouch(LiteBox* box, PressableImpl* p)
{
    // A press belongs to the touch whose number onDown stored; with 7 stored and the toolkit now
    // at 8, it is dropped here.
    if (!p->pressed || p->touch == toolkit().touches) {
        return false;
    }
    p->pressed = false;
    p->inside = false;
    drawBox(box, nullptr, true);
    return true;
}

int onMotion(LiteBox* box, int x, int y, DFBInputDeviceButtonIdentifier)
{
    CallLock lock("button.motion");
    PressableImpl* p = pressableOf(box);
    if (p == nullptr || !p->pressed || staleAfterOldTouch(box, p)) {
        return 0;
    }
    const bool inside = contains(box, x, y);
    if (inside != p->inside) {
        p->inside = inside;
        drawBox(box, nullptr, true);
    }
    return 1;
}

int onUp(LiteBox* box, int x, int y, DFBInputDeviceButtonIdentifier)
{
    CallLock lock("button.up");
    PressableImpl* p = pressableOf(box);
    if (p == nullptr || !p->pressed || staleAfterOldTouch(box, p)) {
        return 0;
    }
    // Tested at the release point itself, not from p->inside, which is only as fresh as the last
    // motion.
    const bool fire = p->enabled && contains(box, x, y);
    p->pressed = false;
    p->inside = false;
    // Taken before the redraw: a draw function of the user's runs without
    // the lock and may destroy the button meanwhile.
    const LiteButtonPressFunc buttonPress = p->buttonPress;
    const LiteTextButtonPressFunc textButtonPress = p->textButtonPress;
    void* data = p->pressData;
    const LiteBoxType type = box->type;
    drawBox(box, nullptr, true);
    // The callback is the user's code, so this handler's lock is let go before it runs.
    lock.unlock();
    if (!fire) {
        return 1;
    }
    // The public records hold the box as their first member.
    if (type == LITE_TYPE_BUTTON && buttonPress != nullptr) {
        buttonPress(reinterpret_cast<LiteButton*>(box), data);
    } else if (type == LITE_TYPE_TEXT_BUTTON && textButtonPress != nullptr) {
        textButtonPress(reinterpret_cast<LiteTextButton*>(box), data);
    }
    return 1;
}

}  // namespace

PressableImpl::~PressableImpl()
{
    for (IDirectFBSurface*& face : faces) {
        releasePicture(&face);
    }
}

PressableImpl* pressableOf(LiteBox* box)
{
    if (box == nullptr || box->priv == nullptr ||
        (box->type != LITE_TYPE_BUTTON && box->type != LITE_TYPE_TEXT_BUTTON)) {
        return nullptr;
    }
    return static_cast<PressableImpl*>(implOf(box));
}

void makePressable(LiteBox* box)
{
    box->is_active = 1;
    box->OnButtonDown = onDown;
    box->OnMotion = onMotion;
    box->OnButtonUp = onUp;
}

LiteButtonState shownState(const PressableImpl& p)
{
    if (!p.enabled) {
        return LITE_BS_DISABLED;
    }
    // Sliding off shows p.state again while the press goes on; sliding back restores the pressed
    // look.
    if (p.pressed && p.inside) {
        return LITE_BS_PRESSED;
    }
    return p.state;
}

void drawFace(LiteBox* box, const PressableImpl& p)
{
    IDirectFBSurface* face = p.faces[shownState(p)];
    if (face == nullptr) {
        face = p.faces[LITE_BS_NORMAL];
    }
    drawPicture(box->surface, face, 0, 0, box->rect.w, box->rect.h);
}

DFBResult setFace(LiteBox* box, PressableImpl* p, int state, const char* path)
{
    if (state < 0 || state >= LITE_BS_MAX) {
        return DFB_INVARG;
    }
    DFBResult rc = DFB_OK;
    IDirectFBSurface* face = loadPng(path, &rc);
    // Released only after the load: when path names the same unchanged file, the picture gains its
    // new user before losing the old one and is not decoded again. A failed load leaves null here,
    // and drawFace falls back to the normal picture.
    releasePicture(&p->faces[state]);
    p->faces[state] = face;
    redrawIfShown(box);
    return rc;
}

void setEnabled(LiteBox* box, PressableImpl* p, bool enabled)
{
    p->enabled = enabled;
    box->is_active = enabled ? 1 : 0;
    if (!enabled) {
        // Ends the press, so a release after enabling again in the same touch does not fire.
        p->pressed = false;
    }
    redrawIfShown(box);
}

DFBResult setState(LiteBox* box, PressableImpl* p, int state)
{
    if (state < LITE_BS_NORMAL || state >= LITE_BS_MAX) {
        return DFB_INVARG;
    }
    p->state = static_cast<LiteButtonState>(state);
    if (state == LITE_BS_NORMAL) {
        p->pressed = false;
    }
    redrawIfShown(box);
    return DFB_OK;
}

}  // namespace lite
