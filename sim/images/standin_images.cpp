#include "standin_images.h"

#include <errno.h>
#include <png.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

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

std::vector<uint8_t> encodePng(int width, int height, uint32_t argb, int frame = 0)
{
    const size_t channels = frame > 0 ? 4 : 3;
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * channels);
    for (size_t i = 0, p = 0; i < pixels.size(); i += channels, ++p) {
        pixels[i] = static_cast<uint8_t>(argb >> 16);
        pixels[i + 1] = static_cast<uint8_t>(argb >> 8);
        pixels[i + 2] = static_cast<uint8_t>(argb);
        if (channels == 4) {
            const int x = static_cast<int>(p % static_cast<size_t>(width));
            const int y = static_cast<int>(p / static_cast<size_t>(width));
            const bool edge = x < frame || y < frame || x >= width - frame || y >= height - frame;
            pixels[i + 3] = edge ? 0xFF : 0x00;
        }
    }
    png_image image;
    memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = frame > 0 ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    // Written once into a buffer of the largest size the picture can take.
    png_alloc_size_t size = PNG_IMAGE_PNG_SIZE_MAX(image);
    std::vector<uint8_t> png(size);
    if (!png_image_write_to_memory(&image, png.data(), &size, 0, pixels.data(), 0, nullptr)) {
        return {};
    }
    png.resize(size);
    return png;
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

bool readBytes(const std::string& path, std::vector<uint8_t>& bytes)
{
    FILE* f = fopen(path.c_str(), "rb");
    if (f == nullptr) {
        return false;
    }
    bytes.clear();
    uint8_t buf[16384];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0) {
        bytes.insert(bytes.end(), buf, buf + n);
    }
    const bool ok = ferror(f) == 0;
    fclose(f);
    // Whole files only: the signature at the start, the end chunk at the end.
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    static const uint8_t kEnd[12] = {0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82};
    return ok && bytes.size() >= sizeof kSignature + sizeof kEnd &&
           memcmp(bytes.data(), kSignature, sizeof kSignature) == 0 &&
           memcmp(bytes.data() + bytes.size() - sizeof kEnd, kEnd, sizeof kEnd) == 0;
}

// Encoding the pictures is nearly all the time a board takes to lay, and every
// test process lays one (under emulation about a second each). The encoded
// files are therefore shared between processes in a folder beside the boards
// ($TMPDIR, else /tmp), named after a hash of every picture's name, size and
// colour and of the encoder's bytes for a small probe picture: a changed table or
// encoder never finds an old folder. A process that finds none encodes the
// pictures itself and offers them by renaming a complete folder into place;
// the first one wins, and a folder that cannot be read is encoded anew.
std::string sharedFolder(const std::vector<ImageFile>& files)
{
    uint64_t h = 14695981039346656037ull;
    auto mix = [&h](const void* p, size_t n) {
        for (size_t i = 0; i < n; ++i) {
            h = (h ^ static_cast<const uint8_t*>(p)[i]) * 1099511628211ull;
        }
    };
    for (const ImageFile& f : files) {
        mix(f.name.c_str(), f.name.size() + 1);
        const uint32_t size[4] = {static_cast<uint32_t>(f.width), static_cast<uint32_t>(f.height), f.argb,
                                  static_cast<uint32_t>(f.frame)};
        mix(size, sizeof size);
    }
    const std::vector<uint8_t> probe = encodePng(3, 2, colourOf("probe"));
    mix(probe.data(), probe.size());
    const char* tmp = getenv("TMPDIR");
    char name[64];
    snprintf(name, sizeof name, "/keyboard-images-%016llx", static_cast<unsigned long long>(h));
    return std::string(tmp != nullptr && tmp[0] == '/' ? tmp : "/tmp") + name;
}

bool readShared(const std::string& folder, std::vector<ImageFile>& files)
{
    // Only a folder of this user's own that no one else may write.
    struct stat st;
    if (lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != geteuid() ||
        (st.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        return false;
    }
    for (ImageFile& f : files) {
        if (!readBytes(folder + "/" + f.name, f.png)) {
            return false;
        }
    }
    return true;
}

void offerShared(const std::string& folder, const std::vector<ImageFile>& files)
{
    std::string draft = folder + ".XXXXXX";
    if (mkdtemp(&draft[0]) == nullptr) {
        return;
    }
    bool whole = true;
    for (const ImageFile& f : files) {
        whole = whole && !f.png.empty() && writeBytes(draft + "/" + f.name, f.png) == 0;
    }
    if (whole && rename(draft.c_str(), folder.c_str()) == 0) {
        return;
    }
    for (const ImageFile& f : files) {
        unlink((draft + "/" + f.name).c_str());
    }
    rmdir(draft.c_str());
}

// The charging ring's pictures are named after their colour; a person reading
// the screen gallery takes a "green" ring for a charged vehicle, so they keep
// the hue of their colour word and the name's hash only shades it.
struct NamedHue {
    const char* word;
    uint32_t rgb;
};
constexpr NamedHue kRingHues[] = {
    {"_white", 0xC0C0C0}, {"_green", 0x00A000}, {"_red", 0xC00000}, {"_blue", 0x2080C0}, {"_yellow", 0xC0A000},
};
constexpr const char* kRingPrefix = "vehicle_charging_";
constexpr uint32_t kShade = 0x3F3F3F;
// The pages write white, grey and blue-grey text straight onto their
// backgrounds, so the backgrounds are dark, as the product's are.
constexpr const char* kBackgroundPrefix = "background_";
constexpr uint32_t kDarkFloor = 0x101010;

bool startsWith(const std::string& name, const char* prefix)
{
    return name.compare(0, strlen(prefix), prefix) == 0;
}

}  // namespace

bool isSeries(const StandinImage& row)
{
    return strchr(row.name, '%') != nullptr;
}

uint32_t colourOf(const std::string& name)
{
    if (startsWith(name, kBackgroundPrefix)) {
        return 0xFF000000u | kDarkFloor | (hashOf(name) & kShade);
    }
    if (startsWith(name, kRingPrefix)) {
        for (const NamedHue& hue : kRingHues) {
            if (name.find(hue.word) != std::string::npos) {
                return 0xFF000000u | hue.rgb | (hashOf(name) & kShade);
            }
        }
    }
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
                files.push_back(ImageFile{row.name, row.width, row.height, colourOf(row.name), {}, row.frame});
                continue;
            }
            for (int n = row.first; n <= row.last; ++n) {
                char name[128];
                snprintf(name, sizeof name, row.name, n);
                files.push_back(ImageFile{name, row.width, row.height, colourOf(name), {}, row.frame});
            }
        }
        const std::string folder = sharedFolder(files);
        if (readShared(folder, files)) {
            return;
        }
        for (ImageFile& f : files) {
            f.png = encodePng(f.width, f.height, f.argb, f.frame);
        }
        offerShared(folder, files);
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
