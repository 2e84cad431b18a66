// The framebuffer view of the touch tests: "/dev/fb0" mapped with a table
// of its row addresses, the result colours, and the pixel writers every
// primitive goes through. Every pixel is clipped to the screen.
#pragma once

#include <stdint.h>

// Colour codes of the drawing primitives.
enum tp_draw_colour {
    TP_BLUE = 0,
    TP_GREEN = 1,
    TP_RED = 2,
    TP_BLACK = 3,  // erasing
};

constexpr int TP_COLOURS = 6;
// 0xRRGGBB of the result colours (index 4 PASS and the report rate's
// digits, 5 FAIL).
extern const uint32_t tp_colour_table[TP_COLOURS];

// Opens and maps the framebuffer. 0, or -1 with nothing held
// ("open FB fail!  " on the console when the device does not open).
int init_framebuffer(void);
// Releases the mapping; harmless when none is held.
void uninit_framebuffer(void);
// True while a mapping is held.
bool tp_fb_held(void);
int tp_fb_bytes_per_pixel(void);

// Every byte of the screen to 0.
void tp_fb_clear(void);

// Turns the colour table into pixel values of the mapping's depth: fields
// cut and placed as the screen information says, or, at one byte per
// pixel, the index with its palette entry set.
void fb_set_colour(void);
// The pixel value fb_set_colour made for the index.
uint32_t tp_colour_pixel(int index);

// One pixel of a result colour, or of a primitive's colour code.
void fb_put_palette_pixel(int x, int y, int index);
void fb_put_pixel(int x, int y, int colour);
