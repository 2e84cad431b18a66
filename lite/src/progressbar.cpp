// Progress bars.
#include <lite/progressbar.h>

#include "box_drawing.h"
#include "picture.h"
#include "png_loader.h"
#include "toolkit.h"
#include "widget.h"

#include <new>

using namespace lite;

namespace {

// Owns both pictures, either of which may be null, and embeds the public record handed to the
// caller. The value stays within 0 to 1.
struct ProgressBarImpl : BoxImpl {
    ~ProgressBarImpl() override
    {
        releasePicture(&foreground);
        releasePicture(&background);
    }
    LiteProgressBar pub{};
    IDirectFBSurface* foreground = nullptr;
    IDirectFBSurface* background = nullptr;
    float value = 0.0f;
};

ProgressBarImpl* barOf(LiteProgressBar* bar)
{
    return bar != nullptr ? widgetOf<ProgressBarImpl>(&bar->box, LITE_TYPE_PROGRESSBAR) : nullptr;
}

// Draws the background over the whole box, then the foreground through a clip that ends at the
// value.
DFBResult drawBar(LiteBox* box)
{
    ProgressBarImpl* b = static_cast<ProgressBarImpl*>(implOf(box));
    IDirectFBSurface* s = box->surface;
    drawPicture(s, b->background, 0, 0, box->rect.w, box->rect.h);
    // Rounds to the nearest pixel: a width of 200 at 0.333 gives 66.6, so 67 columns, 0 to 66.
    const int filled = static_cast<int>(static_cast<float>(box->rect.w) * b->value + 0.5f);
    if (filled <= 0 || b->foreground == nullptr) {
        return DFB_OK;
    }
    // The foreground keeps its full-width scale and is cut at the value.
    DFBRegion clip{0, 0, box->rect.w - 1, box->rect.h - 1};
    // The clip may already be narrower than the box, so it is read first, only ever narrowed, and
    // put back afterwards.
    s->GetClip(s, &clip);
    DFBRegion cut = clip;
    if (cut.x2 > filled - 1) {
        cut.x2 = filled - 1;
    }
    // With 67 columns filled, a clip starting at 80 would be cut to 80 to 66, which is empty, so
    // nothing is drawn.
    if (cut.x1 <= cut.x2) {
        s->SetClip(s, &cut);
        drawPicture(s, b->foreground, 0, 0, box->rect.w, box->rect.h);
        s->SetClip(s, &clip);
    }
    return DFB_OK;
}

}  // namespace

extern "C" {

// The theme is ignored. A new bar has no pictures and the value 0 until the setters are called.
DFBResult lite_new_progressbar(LiteBox* parent, const DFBRectangle* rect, LiteProgressBarTheme* /*theme*/,
                               LiteProgressBar** ret_bar)
{
    if (parent == nullptr || rect == nullptr || ret_bar == nullptr) {
        return DFB_INVARG;
    }
    CallLock lock(__func__);
    ProgressBarImpl* impl = new (std::nothrow) ProgressBarImpl;
    if (impl == nullptr) {
        return DFB_NOSYSTEMMEMORY;
    }
    initBox(&impl->pub.box, impl, LITE_TYPE_PROGRESSBAR, parent, *rect);
    impl->pub.box.Draw = impl->ownDraw = drawBar;
    *ret_bar = &impl->pub;
    return DFB_OK;
}

DFBResult lite_set_progressbar_images(LiteProgressBar* bar, const char* foreground, const char* background)
{
    CallLock lock(__func__);
    ProgressBarImpl* b = barOf(bar);
    if (b == nullptr) {
        return DFB_INVARG;
    }
    DFBResult fgResult = DFB_OK;
    DFBResult bgResult = DFB_OK;
    // Both are loaded before the old ones are released, so an unchanged file that the bar already
    // shows is shared, not decoded again. A picture that fails to load becomes null without
    // stopping the other; if both fail, the foreground's error is returned.
    IDirectFBSurface* fg = loadPng(foreground, &fgResult);
    IDirectFBSurface* bg = loadPng(background, &bgResult);
    releasePicture(&b->foreground);
    releasePicture(&b->background);
    b->foreground = fg;
    b->background = bg;
    redrawIfShown(&bar->box);
    return fgResult != DFB_OK ? fgResult : bgResult;
}

DFBResult lite_set_progressbar_value(LiteProgressBar* bar, float value)
{
    CallLock lock(__func__);
    ProgressBarImpl* b = barOf(bar);
    if (b == nullptr) {
        return DFB_INVARG;
    }
    // Written as a negation because NaN fails every comparison; value < 0 would let it through to
    // the width sum in drawBar.
    if (!(value >= 0.0f)) {
        value = 0.0f;  // also NaN
    }
    b->value = value > 1.0f ? 1.0f : value;
    redrawIfShown(&bar->box);
    return DFB_OK;
}

// Gives the value as limited by the setter: 1 after setting 1.7. On an error *value is left
// untouched.
DFBResult lite_get_progressbar_value(LiteProgressBar* bar, float* value)
{
    CallLock lock(__func__);
    ProgressBarImpl* b = barOf(bar);
    if (b == nullptr || value == nullptr) {
        return DFB_INVARG;
    }
    *value = b->value;
    return DFB_OK;
}

}  // extern "C"
