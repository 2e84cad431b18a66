/*
 * Loads a PNG screenshot through libpng's simplified API, packing each pixel into one integer, and
 * looks up single pixels with a bounds check.
 */
#include "picture.h"

#include <png.h>

namespace keytest {

uint32_t Picture::at(int x, int y) const
{
    if (x < 0 || y < 0 || x >= width || y >= height) {
        return 0;
    }
    return pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
}

bool readPng(const std::string& path, Picture& out)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&image, path.c_str()) == 0) {
        return false;
    }
    // Makes libpng convert whatever the file holds to three bytes per pixel, which the packing
    // loop counts on.
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
    if (png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr) == 0) {
        return false;
    }
    // Written only after decoding succeeded, so a failed read leaves out unchanged.
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    out.pixels.resize(rgb.size() / 3);
    for (size_t i = 0; i < out.pixels.size(); ++i) {
        out.pixels[i] = static_cast<uint32_t>(rgb[3 * i] << 16 | rgb[3 * i + 1] << 8 | rgb[3 * i + 2]);
    }
    return true;
}

}  // namespace keytest
