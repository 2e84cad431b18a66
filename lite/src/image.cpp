// Image boxes.
#include <lite/image.h>
#include <lite/test_hooks.h>

#include "box_drawing.h"
#include "picture.h"
#include "png_loader.h"
#include "stored_name.h"
#include "toolkit.h"
#include "widget.h"

#include <new>

using namespace lite;

namespace {

// The public LiteImage lies inside this object, so both live and die together. The object owns
// picture and releases it in the destructor.
struct ImageImpl : BoxImpl {
    ~ImageImpl() override { releasePicture(&picture); }
    LiteImage pub{};
    IDirectFBSurface* picture = nullptr;
    StoredName name;
};

ImageImpl* imageOf(LiteImage* image)
{
    // The null test has to come first, since the next step takes the address of a member of image.
    return image != nullptr ? widgetOf<ImageImpl>(&image->box, LITE_TYPE_IMAGE) : nullptr;
}

DFBResult drawImage(LiteBox* box)
{
    ImageImpl* i = static_cast<ImageImpl*>(implOf(box));
    drawPicture(box->surface, i->picture, 0, 0, box->rect.w, box->rect.h);
    return DFB_OK;
}

}  // namespace

extern "C" {

DFBResult lite_new_image(LiteBox* parent, const DFBRectangle* rect, LiteImageTheme* /*theme*/, LiteImage** ret_image)
{
    if (parent == nullptr || rect == nullptr || ret_image == nullptr) {
        return DFB_INVARG;
    }
    CallLock lock(__func__);
    ImageImpl* impl = new (std::nothrow) ImageImpl;
    // Running out of memory comes back as a result code, so no exception crosses the C interface.
    if (impl == nullptr) {
        return DFB_NOSYSTEMMEMORY;
    }
    initBox(&impl->pub.box, impl, LITE_TYPE_IMAGE, parent, *rect);
    // Draw is the public hook; ownDraw keeps the toolkit's own drawing function beside it.
    impl->pub.box.Draw = impl->ownDraw = drawImage;
    *ret_image = &impl->pub;
    return DFB_OK;
}

DFBResult lite_load_image(LiteImage* image, const char* path)
{
    CallLock lock(__func__);
    ImageImpl* i = imageOf(image);
    if (i == nullptr) {
        return DFB_INVARG;
    }
    DFBResult rc = DFB_OK;
    IDirectFBSurface* picture = loadPng(path, &rc);
    // The old picture goes whatever loadPng returned, so a failed load does not leave the earlier
    // image in the box. The redraw comes last, when picture no longer refers to the released
    // surface.
    releasePicture(&i->picture);
    i->picture = picture;
    redrawIfShown(&i->pub.box);
    return rc;
}

DFBResult lite_set_image_name(LiteImage* image, const char* name)
{
    CallLock lock(__func__);
    ImageImpl* i = imageOf(image);
    if (i == nullptr) {
        return DFB_INVARG;
    }
    i->name.set(name);
    return DFB_OK;
}

const char* lite_get_image_name(LiteImage* image)
{
    CallLock lock(__func__);
    ImageImpl* i = imageOf(image);
    // A null image or one that imageOf rejects gives an empty string, so callers need no null
    // check.
    return i != nullptr ? i->name.get() : "";
}

int lite_test_image_has_picture(LiteImage* image)
{
    CallLock lock(__func__);
    ImageImpl* i = imageOf(image);
    return i != nullptr && i->picture != nullptr ? 1 : 0;
}

}  // extern "C"
