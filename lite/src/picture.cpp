#include "picture.h"

namespace lite {

void drawPicture(IDirectFBSurface* dst, IDirectFBSurface* pic, int x, int y, int w, int h)
{
    if (dst == nullptr || pic == nullptr || w <= 0 || h <= 0) {
        return;
    }
    int pw = 0;
    int ph = 0;
    pic->GetSize(pic, &pw, &ph);
    dst->SetBlittingFlags(dst, DSBLIT_BLEND_ALPHACHANNEL);
    if (pw == w && ph == h) {
        dst->Blit(dst, pic, nullptr, x, y);
    } else {
        const DFBRectangle to{x, y, w, h};
        dst->StretchBlit(dst, pic, nullptr, &to);
    }
    dst->SetBlittingFlags(dst, DSBLIT_NOFX);
}

void releasePicture(IDirectFBSurface** pic)
{
    if (*pic != nullptr) {
        (*pic)->Release(*pic);
        *pic = nullptr;
    }
}

}  // namespace lite
