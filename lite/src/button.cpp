// Buttons.
#include <lite/button.h>

#include "pressable.h"
#include "toolkit.h"
#include "widget.h"

#include <new>

using namespace lite;

namespace {

// The public record lives inside the private one, so deleting the private record frees both.
struct ButtonImpl : PressableImpl {
    LiteButton pub{};
};

// Takes care of a null button, so the calls below need only test the result before they use the
// button's box.
PressableImpl* buttonOf(LiteButton* button)
{
    return button != nullptr ? widgetOf<ButtonImpl>(&button->box, LITE_TYPE_BUTTON) : nullptr;
}

// Runs with the toolkit lock held, as the button's own draw function.
DFBResult drawButton(LiteBox* box)
{
    drawFace(box, *pressableOf(box));
    return DFB_OK;
}

}  // namespace

extern "C" {

DFBResult lite_new_button(LiteBox* parent, const DFBRectangle* rect, LiteButtonTheme* /*theme*/,
                          LiteButton** ret_button)
{
    if (parent == nullptr || rect == nullptr || ret_button == nullptr) {
        return DFB_INVARG;
    }
    CallLock lock(__func__);
    ButtonImpl* impl = new (std::nothrow) ButtonImpl;
    if (impl == nullptr) {
        return DFB_NOSYSTEMMEMORY;
    }
    initBox(&impl->pub.box, impl, LITE_TYPE_BUTTON, parent, *rect);
    // Both fields get the same function because drawTree() compares them: while they match,
    // drawing keeps the lock. An application that replaces Draw has its function run without it.
    // This must follow initBox(), which resets the whole LiteBox and would clear Draw.
    impl->pub.box.Draw = impl->ownDraw = drawButton;
    makePressable(&impl->pub.box);
    *ret_button = &impl->pub;
    return DFB_OK;
}

DFBResult lite_set_button_image(LiteButton* button, LiteButtonState state, const char* path)
{
    CallLock lock(__func__);
    PressableImpl* p = buttonOf(button);
    if (p == nullptr) {
        return DFB_INVARG;
    }
    return setFace(&button->box, p, state, path);
}

DFBResult lite_set_button_image_name(LiteButton* button, const char* name)
{
    CallLock lock(__func__);
    PressableImpl* p = buttonOf(button);
    if (p == nullptr) {
        return DFB_INVARG;
    }
    p->imageName.set(name);
    return DFB_OK;
}

const char* lite_get_button_image_name(LiteButton* button)
{
    CallLock lock(__func__);
    PressableImpl* p = buttonOf(button);
    // A null button yields an empty string rather than a null pointer.
    return p != nullptr ? p->imageName.get() : "";
}

DFBResult lite_set_button_state(LiteButton* button, LiteButtonState state)
{
    CallLock lock(__func__);
    PressableImpl* p = buttonOf(button);
    if (p == nullptr) {
        return DFB_INVARG;
    }
    return setState(&button->box, p, state);
}

DFBResult lite_on_button_press(LiteButton* button, LiteButtonPressFunc func, void* data)
{
    CallLock lock(__func__);
    PressableImpl* p = buttonOf(button);
    if (p == nullptr) {
        return DFB_INVARG;
    }
    // A button holds one handler; a new call replaces both function and data under the same lock,
    // so the two stay a pair.
    p->buttonPress = func;
    p->pressData = data;
    return DFB_OK;
}

DFBResult lite_enable_button(LiteButton* button, int enabled)
{
    CallLock lock(__func__);
    PressableImpl* p = buttonOf(button);
    if (p == nullptr) {
        return DFB_INVARG;
    }
    // Any non-zero value enables the button.
    setEnabled(&button->box, p, enabled != 0);
    return DFB_OK;
}

DFBResult lite_get_button_enable(LiteButton* button, int* enabled)
{
    CallLock lock(__func__);
    PressableImpl* p = buttonOf(button);
    if (p == nullptr || enabled == nullptr) {
        return DFB_INVARG;
    }
    *enabled = p->enabled ? 1 : 0;
    return DFB_OK;
}

// Reports 1 only while the pressed flag is set and the press belongs to the toolkit's current
// touch count. A press recorded at touch 7 reads as 0 once the count is 8, even if its flag is
// still set.
DFBResult lite_get_button_pressed(LiteButton* button, int* pressed)
{
    CallLock lock(__func__);
    PressableImpl* p = buttonOf(button);
    if (p == nullptr || pressed == nullptr) {
        return DFB_INVARG;
    }
    // A press left over from an earlier touch is over.
    *pressed = p->pressed && p->touch == toolkit().touches ? 1 : 0;
    return DFB_OK;
}

}  // extern "C"
