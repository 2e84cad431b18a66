// Text buttons.
#include <lite/text_button.h>

#include "font_cache.h"
#include "pressable.h"
#include "toolkit.h"
#include "widget.h"

#include <new>
#include <string>

using namespace lite;

namespace {

// The public LiteTextButton lies inside this record, so both live and die together. captionX and
// captionY count only while placed is true; otherwise each draw centres the caption afresh.
struct TextButtonImpl : PressableImpl {
    LiteTextButton pub{};
    std::string caption;
    StoredName sid;
    DFBColor color{0xFF, 0xFF, 0xFF, 0xFF};
    LiteFont* font = nullptr;
    bool placed = false;
    int captionX = 0;
    int captionY = 0;
};

// Turns the public pointer into the private record for the calls below. A null button or a box of
// another type gives nullptr, which the setters answer with DFB_INVARG. Call it with the toolkit
// lock held.
TextButtonImpl* textButtonOf(LiteTextButton* button)
{
    return button != nullptr ? widgetOf<TextButtonImpl>(&button->box, LITE_TYPE_TEXT_BUTTON) : nullptr;
}

// The face is drawn first, so a button without a font or caption still shows its image.
DFBResult drawTextButton(LiteBox* box)
{
    TextButtonImpl* b = static_cast<TextButtonImpl*>(implOf(box));
    drawFace(box, *b);
    IDirectFBFont* font = dfbFont(b->font);
    if (font == nullptr || b->caption.empty()) {
        return DFB_OK;
    }
    IDirectFBSurface* s = box->surface;
    int x = b->captionX;
    int y = b->captionY;
    // Centres on the measured text: a caption 80 wide in a box of 200 starts at x = 60. A caption
    // wider than the box gets a negative x and runs over both edges equally.
    if (!b->placed) {
        int width = 0;
        int height = 0;
        font->GetStringWidth(font, b->caption.c_str(), -1, &width);
        font->GetHeight(font, &height);
        x = (box->rect.w - width) / 2;
        y = (box->rect.h - height) / 2;
    }
    s->SetFont(s, font);
    s->SetDrawingFlags(s, DSDRAW_BLEND);
    s->SetColor(s, b->color.r, b->color.g, b->color.b, b->color.a);
    // TOP and LEFT make x and y the upper left corner of the text, which the centring above relies
    // on; -1 means the string runs to its NUL.
    return s->DrawString(s, b->caption.c_str(), -1, x, y, static_cast<DFBSurfaceTextFlags>(DSTF_TOP | DSTF_LEFT));
}

}  // namespace

extern "C" {

// The theme is ignored. The caption may be null and is then empty; *ret_button is written only on
// success.
DFBResult lite_new_text_button(LiteBox* parent, const DFBRectangle* rect, const char* caption,
                               LiteTextButtonTheme* /*theme*/, LiteTextButton** ret_button)
{
    if (parent == nullptr || rect == nullptr || ret_button == nullptr) {
        return DFB_INVARG;
    }
    CallLock lock(__func__);
    TextButtonImpl* impl = new (std::nothrow) TextButtonImpl;
    if (impl == nullptr) {
        return DFB_NOSYSTEMMEMORY;
    }
    initBox(&impl->pub.box, impl, LITE_TYPE_TEXT_BUTTON, parent, *rect);
    impl->pub.box.Draw = impl->ownDraw = drawTextButton;
    makePressable(&impl->pub.box);
    impl->caption = caption != nullptr ? caption : "";
    impl->font = fontFor(LITE_DEFAULT_FONT, LITE_FONT_PLAIN, 16, DFFA_NONE);
    *ret_button = &impl->pub;
    return DFB_OK;
}

// Only stores the text, copied into the button's own string; it appears with the next draw.
DFBResult lite_set_text_button_caption(LiteTextButton* button, const char* caption)
{
    CallLock lock(__func__);
    TextButtonImpl* b = textButtonOf(button);
    if (b == nullptr) {
        return DFB_INVARG;
    }
    b->caption = caption != nullptr ? caption : "";
    return DFB_OK;
}

DFBResult lite_set_text_button_color(LiteTextButton* button, const DFBColor* color)
{
    CallLock lock(__func__);
    TextButtonImpl* b = textButtonOf(button);
    if (b == nullptr || color == nullptr) {
        return DFB_INVARG;
    }
    b->color = *color;
    return DFB_OK;
}

DFBResult lite_set_text_button_font(LiteTextButton* button, const char* name, LiteFontStyle style, int size,
                                    DFBFontAttributes attr)
{
    CallLock lock(__func__);
    TextButtonImpl* b = textButtonOf(button);
    if (b == nullptr) {
        return DFB_INVARG;
    }
    // When no font can be had, the button keeps the one it has and the call still returns DFB_OK.
    LiteFont* font = fontFor(name, style, size, attr);
    if (font != nullptr) {
        b->font = font;
    }
    return DFB_OK;
}

// A non-zero flag pins the caption's upper left corner at x, y inside the box. Zero goes back to
// centring; the coordinates are stored but not used.
DFBResult lite_set_text_button_font_position(LiteTextButton* button, int x, int y, int flag)
{
    CallLock lock(__func__);
    TextButtonImpl* b = textButtonOf(button);
    if (b == nullptr) {
        return DFB_INVARG;
    }
    b->placed = flag != 0;
    b->captionX = x;
    b->captionY = y;
    return DFB_OK;
}

DFBResult lite_set_text_button_image(LiteTextButton* button, int state, const char* path)
{
    CallLock lock(__func__);
    TextButtonImpl* b = textButtonOf(button);
    if (b == nullptr) {
        return DFB_INVARG;
    }
    return setFace(&button->box, b, state, path);
}

DFBResult lite_set_text_button_image_name(LiteTextButton* button, const char* name)
{
    CallLock lock(__func__);
    TextButtonImpl* b = textButtonOf(button);
    if (b == nullptr) {
        return DFB_INVARG;
    }
    b->imageName.set(name);
    return DFB_OK;
}

const char* lite_get_text_button_image_name(LiteTextButton* button)
{
    CallLock lock(__func__);
    TextButtonImpl* b = textButtonOf(button);
    return b != nullptr ? b->imageName.get() : "";
}

DFBResult lite_set_text_button_sid(LiteTextButton* button, const char* sid)
{
    CallLock lock(__func__);
    TextButtonImpl* b = textButtonOf(button);
    if (b == nullptr) {
        return DFB_INVARG;
    }
    // A null sid is stored as an empty string, so the getter never returns nullptr.
    b->sid.set(sid);
    return DFB_OK;
}

// The pointer is used after the lock is released. That works because StoredName writes each new
// value to another of its eight buffers: this one stays unchanged through the next seven sets.
const char* lite_get_text_button_sid(LiteTextButton* button)
{
    CallLock lock(__func__);
    TextButtonImpl* b = textButtonOf(button);
    return b != nullptr ? b->sid.get() : "";
}

DFBResult lite_set_text_button_state(LiteTextButton* button, int state)
{
    CallLock lock(__func__);
    TextButtonImpl* b = textButtonOf(button);
    if (b == nullptr) {
        return DFB_INVARG;
    }
    return setState(&button->box, b, state);
}

// A button has one press handler; a new call replaces it. Function and data change under the same
// lock, so nobody who holds the lock sees the new function with the old data.
DFBResult lite_on_text_button_press(LiteTextButton* button, LiteTextButtonPressFunc func, void* data)
{
    CallLock lock(__func__);
    TextButtonImpl* b = textButtonOf(button);
    if (b == nullptr) {
        return DFB_INVARG;
    }
    b->textButtonPress = func;
    b->pressData = data;
    return DFB_OK;
}

DFBResult lite_enable_text_button(LiteTextButton* button, int enabled)
{
    CallLock lock(__func__);
    TextButtonImpl* b = textButtonOf(button);
    if (b == nullptr) {
        return DFB_INVARG;
    }
    setEnabled(&button->box, b, enabled != 0);
    return DFB_OK;
}

// Writes exactly 1 or 0, whatever non-zero value enabled the button; on an error *enabled is left
// alone.
DFBResult lite_get_text_button_enable(LiteTextButton* button, int* enabled)
{
    CallLock lock(__func__);
    TextButtonImpl* b = textButtonOf(button);
    if (b == nullptr || enabled == nullptr) {
        return DFB_INVARG;
    }
    *enabled = b->enabled ? 1 : 0;
    return DFB_OK;
}

}  // extern "C"
