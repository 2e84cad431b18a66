/*
 * Draws filled areas through one shared framebuffer map, g_fb, and handles the refresh handshake
 * with the panel's node. pmq_fb_init opens the map and pmq_fb_release closes it; colour packing
 * depends on the map's bytes per pixel. The wait and the acknowledgement are tied together by
 * g_refreshStatus, which the wait stores and the acknowledgement tests.
 */
#include "pmq_fb.h"

#include "key_root.h"
#include "pmq_log.h"
#include "unique_fd.h"

#include <atomic>
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <sys/select.h>
#include <unistd.h>

namespace {

constexpr const char kRefreshNode[] = "/sys/class/LCM/OT022/refresh_test";
constexpr int kMaxBytesPerPixel = 4;

pmq_fb_map_t g_fb;

// The panel's last refresh status: '0' busy, '1' draw and acknowledge, '2'
// no handshake.
std::atomic<char> g_refreshStatus{'2'};

struct NamedColour {
    char selector;
    int r, g, b;
    bool everyByte;  // black and white set every byte of the pixel
    const char* logLine;
};

constexpr NamedColour kNamedColours[] = {
    {'k', 0, 0, 0, true, "Black\n"},        {'w', 255, 255, 255, true, "White\n"},
    {'l', 127, 127, 127, false, "gray\n"},   {'r', 255, 0, 0, false, "Red\n"},
    {'g', 0, 255, 0, false, "Green\n"},      {'b', 0, 0, 255, false, "Blue\n"},
    {'y', 255, 255, 0, false, "Yellow\n"},
};

void packPixel(int r, int g, int b, uint8_t* pixel)
{
    for (int k = 0; k < kMaxBytesPerPixel; ++k) {
        pixel[k] = pmq_pack_color(r, g, b, k);
    }
}

UniqueFd openRefreshNode(int flags)
{
    const std::string path = keyroot::resolve(kRefreshNode);
    UniqueFd fd(open(path.c_str(), flags | O_CLOEXEC));
    if (!fd.valid()) {
        printf("Open LCM Fresh Node Error\n");
    }
    return fd;
}

}  // namespace

int pmq_fb_init(void)
{
    const int rc = pmq_fb_map_open(g_fb);
    if (rc == PMQ_FB_OPEN_FAILED) {
        pmq_log("open FB fail!  \n");
    }
    // Every failure becomes -1, though only a failed open is logged here.
    return rc == 0 ? 0 : -1;
}

void pmq_fb_release(void)
{
    pmq_fb_map_close(g_fb);
}

const pmq_fb_map_t& pmq_fb(void)
{
    return g_fb;
}

uint8_t pmq_pack_color(int r, int g, int b, int index)
{
    // Two-byte pixels are packed 5-6-5: gray 127,127,127 gives 15, 31 and 15, so 0x7BEF, with 0xEF
    // at index 0 and 0x7B at index 1. Other depths use 0xRRGGBB, so red has 0xFF at index 2 and 0
    // at index 3.
    uint32_t value;
    if (g_fb.bytes_per_pixel == 2) {
        value = static_cast<uint32_t>(((r & 0xFF) >> 3) << 11 | ((g & 0xFF) >> 2) << 5 | ((b & 0xFF) >> 3));
    } else {
        value = static_cast<uint32_t>((r & 0xFF) << 16 | (g & 0xFF) << 8 | (b & 0xFF));
    }
    // Indexes outside 0 to 3 give 0, which also keeps the shift below the value's 32 bits.
    return index >= 0 && index < 4 ? static_cast<uint8_t>(value >> (8 * index)) : 0;
}

int pmq_lcm_refresh_wait(void)
{
    for (;;) {
        UniqueFd node = openRefreshNode(O_RDONLY);
        if (!node.valid()) {
            return 0;
        }
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(node.get(), &readable);
        // Set afresh in each round, because select on Linux overwrites it with the time left.
        struct timeval wait = {0, 100 * 1000};
        const int ready = select(node.get() + 1, &readable, nullptr, nullptr, &wait);
        if (ready < 0) {
            printf("Select LCM Fresh Node Error : %d\n", ready);
        } else if (ready > 0) {
            char status[9] = {};
            const ssize_t n = read(node.get(), status, sizeof status - 1);
            if (n < 0) {
                printf("Read LCM Fresh Node Error : %d\n", static_cast<int>(n));
                return 0;
            }
            g_refreshStatus = status[0];
        }
        // After a select time-out or error this is still the status from an earlier read, or the
        // initial '2', which ends the wait with 0.
        const char status = g_refreshStatus.load();
        if (status == '2') {
            return 0;
        }
        if (status != '0') {
            return 1;
        }
        // The panel is busy with the last frame; look again shortly.
        node.reset();
        usleep(1000);
    }
}

void pmq_lcm_refresh_ack(void)
{
    UniqueFd node = openRefreshNode(O_WRONLY);
    // Writes only when the last status read was '1'; after '2' or any other status the node is
    // left as it is.
    if (!node.valid() || g_refreshStatus.load() != '1') {
        return;
    }
    const ssize_t n = write(node.get(), "0", 1);
    if (n != 1) {
        printf("Write LCM Fresh Node Error : %d\n", static_cast<int>(n));
    }
}

void pmq_fb_fill_rgb(int x, int y, int w, int h, int r, int g, int b)
{
    uint8_t pixel[kMaxBytesPerPixel];
    packPixel(r, g, b, pixel);
    pmq_fb_fill_rect(g_fb, x, y, w, h, pixel);
}

void pmq_fill_screen(char selector)
{
    // An unknown selector matches no entry, so nothing is drawn and no handshake takes place.
    for (const NamedColour& c : kNamedColours) {
        if (c.selector != selector) {
            continue;
        }
        pmq_lcm_handshaken([&c] {
            pmq_log("%s", c.logLine);
            uint8_t pixel[kMaxBytesPerPixel];
            if (c.everyByte) {
                // Repeats the red value in all four bytes, so white has 0xFF in the last byte too,
                // where packPixel would leave 0.
                memset(pixel, c.r, sizeof pixel);
            } else {
                packPixel(c.r, c.g, c.b, pixel);
            }
            pmq_fb_fill_rect(g_fb, 0, 0, PMQ_SCREEN_WIDTH, PMQ_SCREEN_HEIGHT, pixel);
        });
        return;
    }
}
