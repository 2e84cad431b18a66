/*
 * Maps the screen and writes single pixels into it at whatever depth the mapping has.
 * init_framebuffer fills the row table that the pixel writers use, so it has to succeed before
 * anything shows. Result colours go through values that fb_set_colour works out from the mapping's
 * depth and fields, so that call belongs after the mapping and before any result is drawn. The
 * primitives' colour codes are worked out pixel by pixel and need no such step.
 */
#include "tp_framebuffer.h"

#include "device_requests.h"
#include "pmq_fb_map.h"
#include "tp_geometry.h"

#include <stdio.h>
#include <string.h>

const uint32_t tp_colour_table[TP_COLOURS] = {0x000000, 0xFFE080, 0x0FFFFF, 0xE0C0A0, 0x00E000, 0x0000FF};

namespace {

// A null base means nothing is mapped, and pixelAt tests it first because g_rows holds usable
// addresses only while a mapping is held.
pmq_fb_map_t g_view;
uint8_t* g_rows[TP_SCREEN_HEIGHT];
uint32_t g_colourPixels[TP_COLOURS];

uint8_t* pixelAt(int x, int y)
{
    if (g_view.base == nullptr || x < 0 || y < 0 || x >= TP_SCREEN_WIDTH || y >= TP_SCREEN_HEIGHT) {
        return nullptr;
    }
    return g_rows[y] + static_cast<size_t>(x) * static_cast<size_t>(g_view.bytes_per_pixel);
}

// The value's bytes, lowest first.
void storePixel(uint8_t* at, uint32_t value)
{
    for (int k = 0; k < g_view.bytes_per_pixel; ++k) {
        at[k] = static_cast<uint8_t>(k < 4 ? value >> (8 * k) : 0);
    }
}

uint32_t field(uint32_t component, const struct fb_bitfield& f)
{
    const uint32_t length = f.length > 8 ? 8 : f.length;
    // Keeps the top bits of an 8-bit component. With length 5 and offset 11, 0xFF becomes 0x1F and
    // then 0xF800.
    return (component >> (8 - length)) << f.offset;
}

// The primitives' colours: in 16-bit pixels RGB565, in wider ones the
// blue, green or red byte at 255.
uint32_t drawColourPixel(int colour)
{
    if (colour == TP_BLACK) {
        return 0;
    }
    if (g_view.bytes_per_pixel == 2) {
        constexpr uint32_t k565[] = {0x001F, 0x07E0, 0xF800};
        // The table has no entry for black, which has returned above, and fb_put_pixel turns away
        // codes outside the enum.
        return k565[colour];
    }
    return 0xFFu << (8 * colour);
}

}  // namespace

int init_framebuffer(void)
{
    const int rc = pmq_fb_map_open(g_view);
    if (rc != 0) {
        if (rc == PMQ_FB_OPEN_FAILED) {
            printf("open FB fail!  \n");
        }
        return -1;
    }
    const size_t line = static_cast<size_t>(g_view.bytes_per_pixel) * TP_SCREEN_WIDTH;
    for (int y = 0; y < TP_SCREEN_HEIGHT; ++y) {
        g_rows[y] = g_view.base + line * static_cast<size_t>(y);
    }
    return 0;
}

void uninit_framebuffer(void)
{
    pmq_fb_map_close(g_view);
}

bool tp_fb_held(void)
{
    return g_view.base != nullptr;
}

int tp_fb_bytes_per_pixel(void)
{
    return g_view.bytes_per_pixel;
}

void tp_fb_clear(void)
{
    if (g_view.base != nullptr) {
        memset(g_view.base, 0, g_view.bytes);
    }
}

void fb_set_colour(void)
{
    for (int i = 0; i < TP_COLOURS; ++i) {
        const uint32_t rgb = tp_colour_table[i];
        const uint32_t r = rgb >> 16 & 0xFF;
        const uint32_t g = rgb >> 8 & 0xFF;
        const uint32_t b = rgb & 0xFF;
        if (g_view.bytes_per_pixel == 1) {
            g_colourPixels[i] = static_cast<uint32_t>(i);
            // Palette entries take 16-bit channels, so 0xE0 becomes 0xE000.
            __u16 red = static_cast<__u16>(r * 256);
            __u16 green = static_cast<__u16>(g * 256);
            __u16 blue = static_cast<__u16>(b * 256);
            struct fb_cmap entry = {static_cast<__u32>(i), 1, &red, &green, &blue, nullptr};
            if (keyroot::fbPutColourMap(g_view.fd, &entry) != 0) {
                perror("ioctl FBIOPUTCMAP");
            }
        } else {
            // In a 5-6-5 layout the PASS colour 0x00E000 gives 0xE0 >> 2 = 0x38, placed at bit 5
            // as 0x0700.
            g_colourPixels[i] = field(r, g_view.var.red) | field(g, g_view.var.green) | field(b, g_view.var.blue);
        }
    }
}

uint32_t tp_colour_pixel(int index)
{
    return index >= 0 && index < TP_COLOURS ? g_colourPixels[index] : 0;
}

void fb_put_palette_pixel(int x, int y, int index)
{
    if (uint8_t* at = pixelAt(x, y)) {
        storePixel(at, tp_colour_pixel(index));
    }
}

void fb_put_pixel(int x, int y, int colour)
{
    if (colour < TP_BLUE || colour > TP_BLACK) {
        return;
    }
    if (uint8_t* at = pixelAt(x, y)) {
        storePixel(at, drawColourPixel(colour));
    }
}
