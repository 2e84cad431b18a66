#include "standin_images.h"

#include <errno.h>
#include <png.h>
#include <stdio.h>
#include <string.h>

#include <mutex>

namespace standin {

namespace {

// FNV-1a over the name: pictures of different names differ in colour.
uint32_t hashOf(const std::string& name)
{
    uint32_t h = 2166136261u;
    for (unsigned char c : name) {
        h = (h ^ c) * 16777619u;
    }
    return h;
}

std::vector<uint8_t> encodePng(int width, int height, uint32_t argb)
{
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
    for (size_t i = 0; i < pixels.size(); i += 3) {
        pixels[i] = static_cast<uint8_t>(argb >> 16);
        pixels[i + 1] = static_cast<uint8_t>(argb >> 8);
        pixels[i + 2] = static_cast<uint8_t>(argb);
    }
    png_image image;
    memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGB;
    png_alloc_size_t size = 0;
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr)) {
        return {};
    }
    std::vector<uint8_t> png(size);
    if (!png_image_write_to_memory(&image, png.data(), &size, 0, pixels.data(), 0, nullptr)) {
        return {};
    }
    png.resize(size);
    return png;
}

ImageFile makeFile(const std::string& name, int width, int height)
{
    const uint32_t argb = colourOf(name);
    return ImageFile{name, width, height, argb, encodePng(width, height, argb)};
}

int writeBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    FILE* f = fopen(path.c_str(), "wb");
    if (f == nullptr) {
        return errno;
    }
    const bool ok = fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    const bool closed = fclose(f) == 0;
    return ok && closed ? 0 : EIO;
}

}  // namespace

bool isSeries(const StandinImage& row)
{
    return strchr(row.name, '%') != nullptr;
}

uint32_t colourOf(const std::string& name)
{
    return 0xFF000000u | (hashOf(name) & 0x00FFFFFFu);
}

const std::vector<ImageFile>& imageFiles()
{
    static std::once_flag once;
    static std::vector<ImageFile> files;
    std::call_once(once, [] {
        for (size_t r = 0; r < kImages.count; ++r) {
            const StandinImage& row = kImages.rows[r];
            if (!isSeries(row)) {
                files.push_back(makeFile(row.name, row.width, row.height));
                continue;
            }
            for (int n = row.first; n <= row.last; ++n) {
                char name[128];
                snprintf(name, sizeof name, row.name, n);
                files.push_back(makeFile(name, row.width, row.height));
            }
        }
    });
    return files;
}

int writeImages(const std::string& folder)
{
    for (const ImageFile& f : imageFiles()) {
        if (f.png.empty()) {
            return EIO;
        }
        if (int rc = writeBytes(folder + "/" + f.name, f.png)) {
            return rc;
        }
    }
    return 0;
}

}  // namespace standin
