// libFuzzer entry: the first bytes choose the request, the rest is taken
// as a font image and run through every reader and rasteriser stage.
#include "font_exercise.h"

#include <stddef.h>
#include <stdint.h>

#include <memory>
#include <string.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const fonttest::ExerciseParams params = fonttest::paramsFromBytes(data, size);
    if (size < fonttest::kParamBytes) {
        return 0;
    }
    // An exact-size copy, so that a read past the image leaves the allocation.
    const size_t imageSize = size - fonttest::kParamBytes;
    std::unique_ptr<uint8_t[]> image(new uint8_t[imageSize > 0 ? imageSize : 1]);
    memcpy(image.get(), data + fonttest::kParamBytes, imageSize);
    fonttest::exerciseFont(image.get(), imageSize, params);
    return 0;
}
