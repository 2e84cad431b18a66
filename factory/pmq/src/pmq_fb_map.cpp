/*
 * Maps the framebuffer and draws solid rectangles into it. Opening fills the caller's map only
 * once every step has succeeded; the pixel and fill functions then work on that map alone, without
 * further system calls, and closing puts it back to its empty defaults. Pixel rows are addressed
 * as 240 pixels each, one directly after the other.
 */
#include "pmq_fb_map.h"

#include "device_requests.h"
#include "key_root.h"

#include <fcntl.h>
#include <string.h>
#include <sys/mman.h>
#include <unistd.h>

int pmq_fb_map_open(pmq_fb_map_t& map)
{
    // Lets go of what the map already held, so a repeated open does not leak it, and a failure
    // below leaves the caller with an empty map.
    pmq_fb_map_close(map);
    const std::string path = keyroot::resolve("/dev/fb0");
    const int fd = open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) {
        return PMQ_FB_OPEN_FAILED;
    }
    pmq_fb_map_t m;
    m.fd = fd;
    if (keyroot::fbGetFixScreenInfo(fd, &m.fix) != 0 || keyroot::fbGetVarScreenInfo(fd, &m.var) != 0 ||
        m.var.bits_per_pixel == 0 || m.var.bits_per_pixel > 32) {
        close(fd);
        return PMQ_FB_MAP_FAILED;
    }
    // Rounds up to whole bytes: 15 and 16 bits both give 2, 32 gives 4. The depth check above
    // keeps the result between 1 and 4.
    m.bytes_per_pixel = static_cast<int>((m.var.bits_per_pixel + 7) / 8);
    m.bytes = static_cast<size_t>(m.bytes_per_pixel) * PMQ_SCREEN_WIDTH * PMQ_SCREEN_HEIGHT;
    void* base = mmap(nullptr, m.bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (base == MAP_FAILED) {
        close(fd);
        return PMQ_FB_MAP_FAILED;
    }
    m.base = static_cast<uint8_t*>(base);
    map = m;
    return 0;
}

void pmq_fb_map_close(pmq_fb_map_t& map)
{
    if (map.base != nullptr) {
        munmap(map.base, map.bytes);
    }
    if (map.fd >= 0) {
        close(map.fd);
    }
    // Back to fd -1 and a null base, so a second close finds nothing to release.
    map = pmq_fb_map_t();
}

uint8_t* pmq_fb_pixel(const pmq_fb_map_t& map, int x, int y)
{
    if (map.base == nullptr || x < 0 || y < 0 || x >= PMQ_SCREEN_WIDTH || y >= PMQ_SCREEN_HEIGHT) {
        return nullptr;
    }
    // At 2 bytes per pixel, (10, 2) lies (2 * 240 + 10) * 2 = 980 bytes into the mapping.
    return map.base + (static_cast<size_t>(y) * PMQ_SCREEN_WIDTH + static_cast<size_t>(x)) * map.bytes_per_pixel;
}

void pmq_fb_fill_rect(const pmq_fb_map_t& map, int x, int y, int w, int h, const uint8_t* pixel)
{
    // The end edges are exclusive: x = -5 with w = 20 covers columns 0 to 14. A rectangle wholly
    // off the screen ends up with x0 >= x1 or y0 >= y1 and draws nothing.
    const int x0 = x < 0 ? 0 : x;
    const int y0 = y < 0 ? 0 : y;
    const int x1 = x + w > PMQ_SCREEN_WIDTH ? PMQ_SCREEN_WIDTH : x + w;
    const int y1 = y + h > PMQ_SCREEN_HEIGHT ? PMQ_SCREEN_HEIGHT : y + h;
    if (map.base == nullptr || x0 >= x1 || y0 >= y1) {
        return;
    }
    // The first row pixel by pixel, the others copied from it.
    const size_t bpp = static_cast<size_t>(map.bytes_per_pixel);
    uint8_t* first = pmq_fb_pixel(map, x0, y0);
    for (int i = 0; i < x1 - x0; ++i) {
        memcpy(first + static_cast<size_t>(i) * bpp, pixel, bpp);
    }
    const size_t rowBytes = static_cast<size_t>(x1 - x0) * bpp;
    for (int row = y0 + 1; row < y1; ++row) {
        memcpy(pmq_fb_pixel(map, x0, row), first, rowBytes);
    }
}
