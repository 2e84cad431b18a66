// The framebuffer as the display commands draw on it: one mapping held
// from pmq_fb_init to pmq_fb_release, whole-screen colours, and the panel's
// refresh handshake that brackets every drawing.
#pragma once

#include "pmq_fb_map.h"

#include <stdint.h>

// Opens and maps "/dev/fb0". 0, or -1 ("open FB fail!  \n" in the log when
// the device does not open).
int pmq_fb_init(void);
// Unmaps and closes.
void pmq_fb_release(void);
// The mapping pmq_fb_init holds (base null when none).
const pmq_fb_map_t& pmq_fb(void);

// Byte index (0 = lowest) of the pixel value for (r, g, b) at the mapping's
// depth: RGB565 at 2 bytes per pixel, 0xRRGGBB otherwise (0 beyond the
// third byte).
uint8_t pmq_pack_color(int r, int g, int b, int index);

// Waits until the panel lets a frame be drawn: 1 when the drawing must be
// acknowledged afterwards, 0 when not (no handshake, or the node failed).
int pmq_lcm_refresh_wait(void);
// Acknowledges a drawing when the last wait saw the panel ask for it.
void pmq_lcm_refresh_ack(void);

// Runs draw inside the panel's refresh handshake.
template <typename Draw>
void pmq_lcm_handshaken(Draw draw)
{
    const int ack = pmq_lcm_refresh_wait();
    draw();
    if (ack == 1) {
        pmq_lcm_refresh_ack();
    }
}

// Fills the screen with a named colour, inside the handshake: 'k' black,
// 'w' white, 'l' gray, 'r' red, 'g' green, 'b' blue, 'y' yellow.
void pmq_fill_screen(char selector);

// Sets the rectangle (clipped to the screen) to (r, g, b), without the
// handshake.
void pmq_fb_fill_rgb(int x, int y, int w, int h, int r, int g, int b);
