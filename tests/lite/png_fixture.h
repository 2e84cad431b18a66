// PNG files for the widget tests, written where the product keeps its page
// images on the board.
#pragma once

#include <png.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace keytest {
namespace ui {

// The board path of a test image ("/usr/local/share/zol/image/<name>").
inline std::string imagePath(const std::string& name)
{
    return "/usr/local/share/zol/image/" + name;
}

inline std::string boardFile(const std::string& devicePath)
{
    return std::string(getenv("KEY_ROOT")) + devicePath;
}

// The board file of a test image, its folder made.
inline std::string imageFile(const std::string& name)
{
    const std::string file = boardFile(imagePath(name));
    std::error_code error;
    std::filesystem::create_directories(file.substr(0, file.rfind('/')), error);
    return error ? std::string() : file;
}

// A w x h PNG of the given pixels (0xAARRGGBB, row by row) at the board
// path of name.
inline bool writePixelsPng(const std::string& name, int w, int h, const std::vector<uint32_t>& argb)
{
    const std::string file = imageFile(name);
    if (file.empty() || argb.size() != static_cast<size_t>(w) * static_cast<size_t>(h)) {
        return false;
    }
    std::vector<uint8_t> px(argb.size() * 4);
    for (size_t i = 0; i < argb.size(); ++i) {
        px[4 * i] = static_cast<uint8_t>(argb[i] >> 16);
        px[4 * i + 1] = static_cast<uint8_t>(argb[i] >> 8);
        px[4 * i + 2] = static_cast<uint8_t>(argb[i]);
        px[4 * i + 3] = static_cast<uint8_t>(argb[i] >> 24);
    }
    png_image image;
    memset(&image, 0, sizeof(image));
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(w);
    image.height = static_cast<png_uint_32>(h);
    image.format = PNG_FORMAT_RGBA;
    return png_image_write_to_file(&image, file.c_str(), 0, px.data(), 0, nullptr) != 0;
}

// A w x h PNG of one colour (0xAARRGGBB) at the board path of name.
inline bool writeSolidPng(const std::string& name, int w, int h, uint32_t argb)
{
    return writePixelsPng(name, w, h, std::vector<uint32_t>(static_cast<size_t>(w) * static_cast<size_t>(h), argb));
}

// A file named like a PNG that holds something else.
inline bool writeBrokenPng(const std::string& name)
{
    const std::string file = imageFile(name);
    FILE* f = file.empty() ? nullptr : fopen(file.c_str(), "wb");
    if (f == nullptr) {
        return false;
    }
    // A PNG signature followed by garbage: fails in the middle of decoding.
    const unsigned char data[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R', 1, 2};
    fwrite(data, 1, sizeof(data), f);
    return fclose(f) == 0;
}

// Reads a PNG file back as 0xAARRGGBB pixels.
inline bool readPng(const std::string& file, int* w, int* h, std::vector<uint32_t>* out)
{
    png_image image;
    memset(&image, 0, sizeof(image));
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, file.c_str())) {
        return false;
    }
    image.format = PNG_FORMAT_BGRA;
    out->assign(static_cast<size_t>(image.width) * image.height, 0);
    if (!png_image_finish_read(&image, nullptr, out->data(), 0, nullptr)) {
        return false;
    }
    *w = static_cast<int>(image.width);
    *h = static_cast<int>(image.height);
    return true;
}

}  // namespace ui
}  // namespace keytest
