/*
 * Loads fonts through DirectFB and keeps each one under its name, style, size and attributes, so
 * that equal requests share one LiteFont. On a miss, fontFor tries the file of the wanted name,
 * then that of the default font, then DirectFB's built-in font, and stores whichever worked. The
 * cache owns the entries and callers only borrow them: the pointers hold until releaseFonts
 * empties the cache. The map has no lock of its own and relies on the toolkit lock.
 */
#include "font_cache.h"

#include "toolkit.h"

#include "key_root.h"
#include "logging.h"

#include <sys/stat.h>

#include <map>
#include <memory>
#include <string>
#include <tuple>

struct LiteFont {
    IDirectFBFont* font = nullptr;
    int size = 0;
};

namespace lite {

namespace {

constexpr int kDefaultSize = 16;

using Key = std::tuple<std::string, int, int, int>;

std::map<Key, std::unique_ptr<LiteFont>>& cache()
{
    static std::map<Key, std::unique_ptr<LiteFont>> fonts;
    return fonts;
}

bool isFile(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

IDirectFBFont* create(const char* path, LiteFontStyle style, int size, DFBFontAttributes attr)
{
    IDirectFB* dfb = toolkit().dfb;
    if (dfb == nullptr) {
        return nullptr;
    }
    DFBFontDescription desc{};
    desc.flags = static_cast<DFBFontDescriptionFlags>(DFDESC_HEIGHT | DFDESC_ATTRIBUTES);
    // A size of zero or less becomes 16; fontFor records the same value in the entry, so that
    // fontSize agrees with the font made here.
    desc.height = size > 0 ? size : kDefaultSize;
    // The named fonts come as one file per face: the styles are DirectFB's
    // to render from it.
    unsigned attributes = static_cast<unsigned>(attr);
    if (style & LITE_FONT_BOLD) {
        attributes |= DFFA_STYLE_BOLD;
    }
    if (style & LITE_FONT_ITALIC) {
        attributes |= DFFA_STYLE_ITALIC;
    }
    desc.attributes = static_cast<DFBFontAttributes>(attributes);
    IDirectFBFont* font = nullptr;
    if (dfb->CreateFont(dfb, path, &desc, &font) != DFB_OK) {
        return nullptr;
    }
    return font;
}

// The file of a font name: "<name>.pac" before "<name>.ttf".
std::string fileOf(const std::string& name)
{
    const std::string base = keyroot::resolve(std::string(LITE_FONT_FOLDER) + "/" + name);
    if (isFile(base + ".pac")) {
        return base + ".pac";
    }
    if (isFile(base + ".ttf")) {
        return base + ".ttf";
    }
    // An empty result means that neither file exists; fontFor tests for it before it calls create.
    return std::string();
}

}  // namespace

LiteFont* fontFor(const char* name, LiteFontStyle style, int size, DFBFontAttributes attr)
{
    const std::string wanted = name != nullptr && name[0] != '\0' ? name : LITE_DEFAULT_FONT;
    // The size goes in as asked for, so requests for 0 and for 16 make two entries of the same
    // height.
    const Key key{wanted, static_cast<int>(style), size, static_cast<int>(attr)};
    auto& fonts = cache();
    const auto it = fonts.find(key);
    if (it != fonts.end()) {
        return it->second.get();
    }
    IDirectFBFont* font = nullptr;
    const std::string file = fileOf(wanted);
    if (!file.empty()) {
        font = create(file.c_str(), style, size, attr);
    }
    if (font == nullptr) {
        log_warn(LOG_MODULE_VEK_UI, "[%s][%d]:font %s not available, using the default font\n", "font_cache.cpp",
                 __LINE__, wanted.c_str());
        const std::string fallback = fileOf(LITE_DEFAULT_FONT);
        if (!fallback.empty()) {
            font = create(fallback.c_str(), style, size, attr);
        }
    }
    if (font == nullptr) {
        // Without a path DirectFB supplies its built-in font, which needs no file.
        font = create(nullptr, style, size, attr);
    }
    if (font == nullptr) {
        return nullptr;
    }
    auto entry = std::make_unique<LiteFont>();
    entry->font = font;
    entry->size = size > 0 ? size : kDefaultSize;
    LiteFont* result = entry.get();
    // A fallback is stored under the wanted name too, so a missing font is searched for and logged
    // once per key, not at each request. Moving the unique_ptr leaves the LiteFont where it is, so
    // result stays valid.
    fonts.emplace(key, std::move(entry));
    return result;
}

IDirectFBFont* dfbFont(LiteFont* font)
{
    return font != nullptr ? font->font : nullptr;
}

int fontSize(LiteFont* font)
{
    return font != nullptr ? font->size : 0;
}

// Must run before the DirectFB interface is released, as releaseAll does; the LiteFont pointers
// handed out earlier are dangling afterwards.
void releaseFonts()
{
    for (auto& entry : cache()) {
        if (entry.second->font != nullptr) {
            entry.second->font->Release(entry.second->font);
        }
    }
    cache().clear();
}

}  // namespace lite

using namespace lite;

extern "C" {

DFBResult lite_get_font(const char* name, LiteFontStyle style, int size, DFBFontAttributes attr, LiteFont** ret_font)
{
    if (ret_font == nullptr) {
        return DFB_INVARG;
    }
    CallLock lock(__func__);
    if (toolkit().dfb == nullptr) {
        return DFB_DEAD;
    }
    *ret_font = fontFor(name, style, size, attr);
    return *ret_font != nullptr ? DFB_OK : DFB_FAILURE;
}

DFBResult lite_font(LiteFont* font, IDirectFBFont** ret_font)
{
    if (font == nullptr || ret_font == nullptr) {
        return DFB_INVARG;
    }
    CallLock lock(__func__);
    *ret_font = font->font;
    return *ret_font != nullptr ? DFB_OK : DFB_FAILURE;
}

DFBResult lite_release_font(LiteFont* font)
{
    // The entry stays cached because other users may share it; releaseFonts frees it.
    return font != nullptr ? DFB_OK : DFB_INVARG;
}

}  // extern "C"
