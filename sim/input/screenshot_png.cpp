/*
 * Finds the newest gzip-compressed PPM dump in a folder, unpacks it to plain RGB bytes and encodes
 * those as a PNG. The steps share no state: the name from the first, joined to the folder, is the
 * path for the second, whose width, height and pixels go to the third. An empty name or a false
 * result may only mean that the dump is not finished, so a caller can ask again.
 */
#include "screenshot_png.h"

#include <dirent.h>
#include <errno.h>
#include <png.h>
#include <stdio.h>
#include <string.h>
#include <zlib.h>

#include <memory>

namespace keyinput {

namespace {

bool endsWith(const std::string& s, const char* tail)
{
    const size_t n = strlen(tail);
    // The length test comes first: without it size() - n would wrap around for a name shorter than
    // the suffix.
    return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

// The next header number of a PPM, skipping white space and comments.
bool headerNumber(const std::string& data, size_t& pos, int& value)
{
    while (pos < data.size()) {
        if (data[pos] == '#') {
            while (pos < data.size() && data[pos] != '\n') {
                ++pos;
            }
        } else if (isspace(static_cast<unsigned char>(data[pos])) != 0) {
            ++pos;
        } else {
            break;
        }
    }
    if (pos >= data.size() || isdigit(static_cast<unsigned char>(data[pos])) == 0) {
        return false;
    }
    value = 0;
    // The bound lets the value reach 999999 at most (99999 * 10 + 9), so the int cannot overflow.
    while (pos < data.size() && isdigit(static_cast<unsigned char>(data[pos])) != 0 && value < 100000) {
        value = value * 10 + (data[pos] - '0');
        ++pos;
    }
    return true;
}

}  // namespace

// Takes the greatest matching name above after, in whatever order readdir lists them; empty when
// there is none or the folder cannot be opened.
std::string newestScreenDump(const std::string& folder, const std::string& after)
{
    std::string newest;
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr) {
        return newest;
    }
    while (dirent* e = readdir(dir)) {
        const std::string name = e->d_name;
        // DirectFB numbers its dumps: a later dump sorts after an earlier one.
        if (endsWith(name, ".ppm.gz") && name > after && name > newest) {
            newest = name;
        }
    }
    closedir(dir);
    return newest;
}

bool readScreenDump(const std::string& path, int& width, int& height, std::string& rgb)
{
    gzFile in = gzopen(path.c_str(), "rb");
    if (in == nullptr) {
        return false;
    }
    std::string data;
    char buf[16384];
    int n = 0;
    while ((n = gzread(in, buf, sizeof buf)) > 0) {
        data.append(buf, static_cast<size_t>(n));
    }
    int err = 0;
    // A gzip stream that breaks off in the middle shows up here as an error, not in gzread's
    // result. It must be asked for before gzclose frees the state.
    gzerror(in, &err);
    gzclose(in);
    if (n < 0 || err != Z_OK || data.size() < 2 || data.compare(0, 2, "P6") != 0) {
        return false;
    }
    size_t pos = 2;
    int maxval = 0;
    if (!headerNumber(data, pos, width) || !headerNumber(data, pos, height) || !headerNumber(data, pos, maxval) ||
        maxval != 255 || width <= 0 || height <= 0 || pos >= data.size()) {
        return false;
    }
    // Exactly one white-space byte ends the header; skipping more could eat pixel bytes that look
    // like spaces.
    ++pos;
    const size_t size = static_cast<size_t>(width) * static_cast<size_t>(height) * 3;
    if (data.size() - pos < size) {
        return false;
    }
    rgb = data.substr(pos, size);
    return true;
}

int writePng(const std::string& path, int width, int height, const std::string& rgb)
{
    FILE* out = fopen(path.c_str(), "wb");
    if (out == nullptr) {
        return errno;
    }
    // Made before setjmp, so libpng's jump back on an error skips no destructor and each later
    // return closes the file.
    std::unique_ptr<FILE, int (*)(FILE*)> closer(out, fclose);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        return ENOMEM;
    }
    if (setjmp(png_jmpbuf(png)) != 0) {
        png_destroy_write_struct(&png, &info);
        return EIO;
    }
    png_init_io(png, out);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) {
        png_write_row(png, reinterpret_cast<png_const_bytep>(rgb.data() + static_cast<size_t>(y) * width * 3));
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    // Flushing here brings a late write error, such as a full disk, into the result; the closer
    // drops what fclose returns.
    return fflush(out) == 0 ? 0 : errno;
}

}  // namespace keyinput
