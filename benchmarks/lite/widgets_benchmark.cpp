// Drawing a page of labels and images, against the same floor as the core
// benchmarks (BM_FullScreenBlitFloor).
#include "bench_board.h"

#include <benchmark/benchmark.h>
#include <png.h>

#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

namespace {

// A w x h picture with an alpha edge, written where the pages keep theirs.
std::string writeIcon(int index)
{
    // The icon is written under KEY_ROOT, but the path handed back lacks that prefix; an empty
    // string reports failure.
    const std::string rel = "/usr/local/share/zol/image/bench_icon_" + std::to_string(index) + ".png";
    const std::string file = std::string(getenv("KEY_ROOT")) + rel;
    const std::string mk = "mkdir -p '" + file.substr(0, file.rfind('/')) + "'";
    if (system(mk.c_str()) != 0) {
        return std::string();
    }
    constexpr int kSize = 48;
    std::vector<png_byte> px(kSize * kSize * 4);
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            png_byte* p = &px[static_cast<size_t>(y * kSize + x) * 4];
            // Each pixel is four bytes in the order red, green, blue, alpha. The largest products
            // still fit a byte: 40 * 4 = 160 for the last icon and 47 * 5 = 235 at the far edge.
            p[0] = static_cast<png_byte>(40 * index);
            p[1] = static_cast<png_byte>(x * 5);
            p[2] = static_cast<png_byte>(y * 5);
            // The first four columns and rows are half transparent, so drawing the icon needs real
            // blending there.
            p[3] = static_cast<png_byte>(x < 4 || y < 4 ? 0x80 : 0xFF);
        }
    }
    png_image image;
    memset(&image, 0, sizeof(image));
    image.version = PNG_IMAGE_VERSION;
    image.width = kSize;
    image.height = kSize;
    image.format = PNG_FORMAT_RGBA;
    // A row stride of 0 lets libpng work it out from the width and format, as the rows are packed
    // without gaps.
    return png_image_write_to_file(&image, file.c_str(), 0, px.data(), 0, nullptr) ? rel : std::string();
}

void BM_DrawPageOfLabelsAndImages(benchmark::State& state)
{
    LiteWindow* w = nullptr;
    const DFBRectangle rect{0, 0, 240, 320};
    if (lite_new_window(nullptr, &rect, DWCAPS_ALPHACHANNEL, nullptr, nullptr, &w) != DFB_OK) {
        state.SkipWithError("no window");
        return;
    }
    // DFBColor starts with alpha, so this is opaque black.
    const DFBColor black{0xFF, 0, 0, 0};
    lite_set_window_background(w, &black);
    const DFBColor white{0xFF, 0xFF, 0xFF, 0xFF};
    for (int i = 0; i < 10; ++i) {
        LiteLabel* label = nullptr;
        // Labels sit 30 pixels apart, from y = 10 to y = 280, so the last two share their area
        // with the row of icons at y = 260.
        const DFBRectangle r{10, 10 + i * 30, 220, 24};
        lite_new_label(w->box, &r, nullptr, 16, &label);
        lite_set_label_font(label, "NORVANEXRG_1_0_5_CID", LITE_FONT_PLAIN, 16, static_cast<DFBFontAttributes>(0x80));
        lite_set_label_color(label, &white);
        lite_set_label_text(label, "Fuel range 250 km 48");  // 20 characters
    }
    for (int i = 0; i < 5; ++i) {
        LiteImage* image = nullptr;
        // Five icons of 48 pixels span the full width of 240.
        const DFBRectangle r{i * 48, 260, 48, 48};
        lite_new_image(w->box, &r, nullptr, &image);
        lite_load_image(image, writeIcon(i).c_str());
    }
    lite_set_window_opacity(w, 255);
    for (auto _ : state) {
        // A null region redraws the whole box with its children, and DFB_TRUE flips the result to
        // the window.
        lite_draw_box(w->box, nullptr, DFB_TRUE);
        litebench::waitIdle();
    }
    lite_destroy_window(w);
}
BENCHMARK(BM_DrawPageOfLabelsAndImages);

}  // namespace
