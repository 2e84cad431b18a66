#include "png_loader.h"

#include "picture.h"
#include "picture_share.h"
#include "toolkit.h"

#include "key_root.h"
#include "logging.h"

#include <png.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace lite {

namespace {

// Well above the largest picture the key shows (a parallax background of
// 880 x 320): a hostile file of a few hundred bytes may claim 8192 x 8192,
// which decoded would take more memory than the board has.
constexpr png_uint_32 kMaxSide = 2048;
constexpr png_uint_32 kMaxPixels = 1024 * 1024;

void logOnce(const std::string& path, const char* why)
{
    // Pictures load on the UI thread and on animation threads, which may
    // still run while the process exits: the set is never destroyed.
    static std::mutex lock;
    static auto* logged = new std::set<std::string>;
    bool first;
    {
        std::lock_guard<std::mutex> hold(lock);
        first = logged->insert(path).second;
    }
    if (first) {
        log_warn(LOG_MODULE_VEK_UI, "[%s][%d]:cannot load image %s: %s\n", "png_loader.cpp", __LINE__, path.c_str(),
                 why);
    }
}

}  // namespace

IDirectFBSurface* loadPng(const char* path, DFBResult* result)
{
    *result = DFB_INVARG;
    if (path == nullptr || path[0] == '\0') {
        return nullptr;
    }
    const std::string file = keyroot::resolve(path);
    struct stat st;
    const bool known = stat(file.c_str(), &st) == 0;
    if (known) {
        IDirectFBSurface* shared = sharedPicture(st);
        if (shared != nullptr) {
            *result = DFB_OK;
            return shared;
        }
    }
    png_image image;
    memset(&image, 0, sizeof(image));
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, file.c_str())) {
        *result = DFB_FILENOTFOUND;
        logOnce(file, image.message);
        png_image_free(&image);
        return nullptr;
    }
    // Byte order B, G, R, A is DirectFB's ARGB in a little-endian word.
    image.format = PNG_FORMAT_BGRA;
    if (image.width == 0 || image.height == 0 || image.width > kMaxSide || image.height > kMaxSide ||
        image.width * image.height > kMaxPixels) {
        *result = DFB_UNSUPPORTED;
        char why[96];
        snprintf(why, sizeof why, "%u x %u is beyond %u x %u or %u pixels", static_cast<unsigned>(image.width),
                 static_cast<unsigned>(image.height), static_cast<unsigned>(kMaxSide),
                 static_cast<unsigned>(kMaxSide), static_cast<unsigned>(kMaxPixels));
        logOnce(file, why);
        png_image_free(&image);
        return nullptr;
    }
    const int width = static_cast<int>(image.width);
    const int height = static_cast<int>(image.height);
    IDirectFBSurface* surface = newPictureSurface(width, height, result);
    if (surface == nullptr) {
        png_image_free(&image);
        return nullptr;
    }
    void* data = nullptr;
    int pitch = 0;
    *result = surface->Lock(surface, DSLF_WRITE, &data, &pitch);
    if (*result != DFB_OK) {
        png_image_free(&image);
        surface->Release(surface);
        return nullptr;
    }
    // The rows are decoded straight into the picture's surface when they lie
    // packed there, as in system memory: no second copy of the pixels is
    // made and freed again.
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    const bool packed = static_cast<size_t>(pitch) == rowBytes;
    std::vector<png_byte> pixels(packed ? 0 : PNG_IMAGE_SIZE(image));
    png_byte* decoded = packed ? static_cast<png_byte*>(data) : pixels.data();
    if (!png_image_finish_read(&image, nullptr, decoded, 0, nullptr)) {
        *result = DFB_FAILURE;
        logOnce(file, image.message);
        png_image_free(&image);
        surface->Unlock(surface);
        surface->Release(surface);
        return nullptr;
    }
    if (!packed) {
        for (int y = 0; y < height; ++y) {
            memcpy(static_cast<u8*>(data) + static_cast<size_t>(y) * static_cast<size_t>(pitch),
                   pixels.data() + static_cast<size_t>(y) * rowBytes, rowBytes);
        }
    }
    notePicture(surface, decoded, width, height);
    surface->Unlock(surface);
    if (known) {
        sharePicture(surface, st);
    }
    *result = DFB_OK;
    return surface;
}

}  // namespace lite
