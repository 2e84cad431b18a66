// Pictures drawn at their own size by the parts of their alpha channel.
//
// Blending a plain (not premultiplied) ARGB source by its alpha channel is
// DirectFB's slow path, paid for every pixel of the blit. But a pixel of
// alpha 255 blends to a plain copy of itself (alpha 255) and a pixel of
// alpha 0 leaves the destination as it was; only the pixels in between
// need the blend. So a picture is split when it is loaded: its opaque
// pixels are drawn by plain copies of a few rectangles where they lie so
// (a picture with a soft edge), else from a second surface whose other
// pixels carry a colour key, by a keyed copy; the pixels in between are
// covered by a few rectangles, each blended from the picture itself. A picture that is
// opaque throughout is a plain copy. The pixels on the screen are those
// of the one blend, only reached faster.
#include "picture.h"

#include "picture_share.h"
#include "toolkit.h"

#include <string.h>

#include <map>
#include <mutex>
#include <unordered_set>
#include <vector>

namespace lite {

namespace {

// Beyond this many rectangles of in-between alpha (a soft shadow, say) the
// picture is blended whole, as one blit.
constexpr size_t kMostRectangles = 32;
// Beyond this many rectangles of opaque pixels one keyed copy costs less.
constexpr size_t kMostCopies = 8;

struct PictureParts {
    bool opaque = false;                // every pixel of alpha 255
    std::vector<DFBRectangle> copied;   // the opaque pixels, when a few rectangles cover them
    IDirectFBSurface* keyed = nullptr;  // otherwise the opaque pixels, the rest keyed
    std::vector<DFBRectangle> blended;  // pixels of alpha between 0 and 255
};

std::mutex& partsMutex()
{
    static std::mutex m;
    return m;
}

std::map<IDirectFBSurface*, PictureParts>& partsOf()
{
    static std::map<IDirectFBSurface*, PictureParts> parts;
    return parts;
}

uint8_t alphaAt(const uint8_t* bgra, int width, int x, int y)
{
    return bgra[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4 + 3];
}

bool inBetween(uint8_t a) { return a != 0 && a != 255; }
bool opaque(uint8_t a) { return a == 255; }

// Rectangles over the pixels whose alpha passes the test: each row's runs,
// a run that repeats the one straight above it growing that rectangle
// downwards. False when more than most are needed.
bool rectanglesOf(bool (*test)(uint8_t), size_t most, const uint8_t* bgra, int width, int height,
                  std::vector<DFBRectangle>& out)
{
    std::vector<size_t> above;  // rectangles that reach the previous row
    for (int y = 0; y < height; ++y) {
        std::vector<size_t> here;
        int x = 0;
        while (x < width) {
            if (!test(alphaAt(bgra, width, x, y))) {
                ++x;
                continue;
            }
            int end = x + 1;
            while (end < width && test(alphaAt(bgra, width, end, y))) {
                ++end;
            }
            size_t grown = out.size();
            for (size_t i : above) {
                if (out[i].x == x && out[i].w == end - x) {
                    grown = i;
                    break;
                }
            }
            if (grown < out.size()) {
                ++out[grown].h;
            } else {
                if (out.size() == most) {
                    return false;
                }
                out.push_back(DFBRectangle{x, y, end - x, 1});
            }
            here.push_back(grown);
            x = end;
        }
        above.swap(here);
    }
    return true;
}

// A copy of the picture holding only its opaque pixels; the others carry
// a colour key that no opaque pixel has.
IDirectFBSurface* keyedOpaque(const uint8_t* bgra, int width, int height)
{
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    std::unordered_set<uint32_t> used;
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* p = bgra + 4 * i;
        if (p[3] == 255) {
            used.insert((uint32_t{p[2]} << 16) | (uint32_t{p[1]} << 8) | p[0]);
        }
    }
    uint32_t key = 0xFF00FF;
    while (used.count(key) != 0) {
        key = (key + 0x010307) & 0xFFFFFF;
    }
    DFBResult created;
    IDirectFBSurface* surface = newPictureSurface(width, height, &created);
    if (surface == nullptr) {
        return nullptr;
    }
    void* data = nullptr;
    int pitch = 0;
    if (surface->Lock(surface, DSLF_WRITE, &data, &pitch) != DFB_OK) {
        surface->Release(surface);
        return nullptr;
    }
    for (int y = 0; y < height; ++y) {
        uint32_t* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(data) + static_cast<size_t>(y) * pitch);
        for (int x = 0; x < width; ++x) {
            const uint8_t* p = bgra + (static_cast<size_t>(y) * static_cast<size_t>(width) + x) * 4;
            row[x] = p[3] == 255 ? (0xFF000000u | (uint32_t{p[2]} << 16) | (uint32_t{p[1]} << 8) | p[0]) : key;
        }
    }
    surface->Unlock(surface);
    surface->SetSrcColorKey(surface, static_cast<u8>(key >> 16), static_cast<u8>(key >> 8), static_cast<u8>(key));
    return surface;
}

}  // namespace

IDirectFBSurface* newPictureSurface(int width, int height, DFBResult* result)
{
    IDirectFB* dfb = toolkit().dfb;
    if (dfb == nullptr) {
        *result = DFB_DEAD;
        return nullptr;
    }
    DFBSurfaceDescription desc{};
    desc.flags = static_cast<DFBSurfaceDescriptionFlags>(DSDESC_WIDTH | DSDESC_HEIGHT | DSDESC_PIXELFORMAT);
    desc.width = width;
    desc.height = height;
    desc.pixelformat = DSPF_ARGB;
    IDirectFBSurface* surface = nullptr;
    *result = dfb->CreateSurface(dfb, &desc, &surface);
    return *result == DFB_OK ? surface : nullptr;
}

void notePicture(IDirectFBSurface* pic, const uint8_t* bgra, int width, int height)
{
    if (pic == nullptr || bgra == nullptr || width <= 0 || height <= 0) {
        return;
    }
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    bool anyOpaque = false;
    bool allOpaque = true;
    for (size_t i = 0; i < count; ++i) {
        const uint8_t a = bgra[4 * i + 3];
        anyOpaque = anyOpaque || a == 255;
        allOpaque = allOpaque && a == 255;
    }
    PictureParts parts;
    if (allOpaque) {
        parts.opaque = true;
    } else {
        if (!rectanglesOf(inBetween, kMostRectangles, bgra, width, height, parts.blended)) {
            return;  // blended whole
        }
        // The opaque pixels by plain copies of a few rectangles where they
        // lie so (a picture with a soft edge), else by the keyed copy.
        if (anyOpaque && !rectanglesOf(opaque, kMostCopies, bgra, width, height, parts.copied)) {
            parts.copied.clear();
            parts.keyed = keyedOpaque(bgra, width, height);
            if (parts.keyed == nullptr) {
                return;
            }
        }
    }
    SmallLock g(partsMutex());
    partsOf()[pic] = std::move(parts);
}

void drawPicture(IDirectFBSurface* dst, IDirectFBSurface* pic, int x, int y, int w, int h)
{
    if (dst == nullptr || pic == nullptr || w <= 0 || h <= 0) {
        return;
    }
    int pw = 0;
    int ph = 0;
    pic->GetSize(pic, &pw, &ph);
    if (pw == w && ph == h) {
        SmallLock g(partsMutex());
        const auto it = partsOf().find(pic);
        if (it != partsOf().end()) {
            const PictureParts& parts = it->second;
            if (parts.opaque) {
                dst->SetBlittingFlags(dst, DSBLIT_NOFX);
                dst->Blit(dst, pic, nullptr, x, y);
                return;
            }
            if (!parts.copied.empty()) {
                dst->SetBlittingFlags(dst, DSBLIT_NOFX);
                for (const DFBRectangle& r : parts.copied) {
                    dst->Blit(dst, pic, &r, x + r.x, y + r.y);
                }
            }
            if (parts.keyed != nullptr) {
                dst->SetBlittingFlags(dst, DSBLIT_SRC_COLORKEY);
                dst->Blit(dst, parts.keyed, nullptr, x, y);
            }
            if (!parts.blended.empty()) {
                dst->SetBlittingFlags(dst, DSBLIT_BLEND_ALPHACHANNEL);
                for (const DFBRectangle& r : parts.blended) {
                    dst->Blit(dst, pic, &r, x + r.x, y + r.y);
                }
            }
            dst->SetBlittingFlags(dst, DSBLIT_NOFX);
            return;
        }
    }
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
    if (*pic == nullptr) {
        return;
    }
    if (!lastUserOf(*pic)) {
        *pic = nullptr;
        return;
    }
    {
        SmallLock g(partsMutex());
        const auto it = partsOf().find(*pic);
        if (it != partsOf().end()) {
            if (it->second.keyed != nullptr) {
                it->second.keyed->Release(it->second.keyed);
            }
            partsOf().erase(it);
        }
    }
    (*pic)->Release(*pic);
    *pic = nullptr;
}

}  // namespace lite
