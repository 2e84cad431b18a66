// A shared read-write mapping of the framebuffer "/dev/fb0": the screen's
// 240 x 320 pixels at the device's colour depth.
#pragma once

#include <linux/fb.h>
#include <stddef.h>
#include <stdint.h>

constexpr int PMQ_SCREEN_WIDTH = 240;
constexpr int PMQ_SCREEN_HEIGHT = 320;

struct pmq_fb_map_t {
    int fd = -1;
    uint8_t* base = nullptr;  // null while nothing is mapped
    size_t bytes = 0;
    int bytes_per_pixel = 0;
    struct fb_var_screeninfo var = {};
    struct fb_fix_screeninfo fix = {};
};

enum {
    PMQ_FB_OPEN_FAILED = -1,  // the device does not open
    PMQ_FB_MAP_FAILED = -2,   // no screen information, or no mapping
};

// Opens the device read-write, reads its screen information and maps
// bytes per pixel x 240 x 320 bytes. 0, or a failure above with nothing
// left open.
int pmq_fb_map_open(pmq_fb_map_t& map);

// Unmaps and closes; harmless when nothing is open.
void pmq_fb_map_close(pmq_fb_map_t& map);

// The address of pixel (x, y), or null outside the screen or the mapping.
uint8_t* pmq_fb_pixel(const pmq_fb_map_t& map, int x, int y);

// Sets every pixel of the rectangle (clipped to the screen) to the
// pixel's bytes, bytes_per_pixel of them.
void pmq_fb_fill_rect(const pmq_fb_map_t& map, int x, int y, int w, int h, const uint8_t* pixel);
