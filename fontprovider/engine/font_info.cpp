// Whole-font queries: the encodings a font offers and its glyph count.
#include "char_map.h"
#include "pac_header.h"
#include "zef_engine.h"

namespace {

// The largest size makes FontImage's bounds checks pass for nearly every offset, so callers of the
// unsized entry points must supply a complete image.
constexpr uint32_t kTrustedSize = 0xFFFFFFFFu;
constexpr uint32_t kGlyphCountAt = 0x34;

}  // namespace

extern "C" int GetEncodingIDSized(const uint8_t* image, uint32_t imageSize, uint32_t* result)
{
    if (image == nullptr || result == nullptr) {
        return ZEF_ERR_REQUEST;
    }
    const zef::FontImage img{image, imageSize};
    zef::PacHeader h{};
    uint32_t id = 0;
    // The header has to be read first because encodingId works from it. The id goes through a
    // local, so *result keeps its old value when either step fails.
    if (!zef::readPacHeader(img, h) || !zef::encodingId(img, h, id)) {
        return ZEF_ERR_REQUEST;
    }
    *result = id;
    return ZEF_OK;
}

extern "C" int GetNumOfGlyphSized(const uint8_t* image, uint32_t imageSize, uint32_t* result)
{
    if (image == nullptr || result == nullptr) {
        return ZEF_ERR_REQUEST;
    }
    const zef::FontImage img{image, imageSize};
    zef::PacHeader h{};
    // The header serves only as a validity check here; its own glyph count is not used for the
    // answer.
    if (!zef::readPacHeader(img, h)) {
        return ZEF_ERR_REQUEST;
    }
    // The count as stored, even one that the reader treats as empty.
    img.u32(kGlyphCountAt, *result);
    return ZEF_OK;
}

extern "C" int GetEncodingID(const uint8_t* image, uint32_t* result)
{
    return GetEncodingIDSized(image, kTrustedSize, result);
}

extern "C" int GetNumOfGlyph(const uint8_t* image, uint32_t* result)
{
    return GetNumOfGlyphSized(image, kTrustedSize, result);
}
