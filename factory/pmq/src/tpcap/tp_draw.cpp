/*
 * Draws the touch test's targets and marks: blocks, lines, circles and bitmap glyphs. Millimetre
 * arguments are first turned into pixels, then the shape is set pixel by pixel, with each block,
 * line, circle or glyph drawn inside one pmq_lcm_handshaken call. Solid lines and circles also
 * leave their position in g_tp as the target.
 */
#include "tp_draw.h"

#include "pmq_fb.h"
#include "pmq_reply.h"
#include "tp_framebuffer.h"
#include "tp_geometry.h"
#include "tp_glyphs.h"
#include "tp_state.h"

#include <math.h>
#include <stdio.h>

namespace {

constexpr int kDotHalf = 1;
constexpr int kWordGlyphs = 4;

// Both corners are included, so callers pass the last pixel and not one past it; an end before its
// start draws nothing.
void fillBlock(int x0, int y0, int x1, int y1, int colour)
{
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            fb_put_pixel(x, y, colour);
        }
    }
}

}  // namespace

void fb_fill_square(int cx, int cy, int erase, int h, int w)
{
    // The -1 keeps an even size exact: w = 10 at cx = 100 fills columns 95 to 104.
    pmq_lcm_handshaken(
        [&] { fillBlock(cx - w / 2, cy - h / 2, cx + w / 2 - 1, cy + h / 2 - 1, erase ? TP_BLACK : TP_RED); });
}

void tp_draw_dot(int x, int y, int colour)
{
    // One pixel on each side of the centre, a block of 3 by 3.
    pmq_lcm_handshaken([&] { fillBlock(x - kDotHalf, y - kDotHalf, x + kDotHalf, y + kDotHalf, colour); });
}

void fb_draw_line_mm(double x_mm, double y_mm, double length_mm, int width, int horizontal, int dotted, int colour)
{
    const int x = tp_mm_to_px_x(x_mm);
    const int y = tp_mm_to_px_y(y_mm);
    const int hw = width < 2 ? 0 : width / 2;
    const int step = dotted ? 5 : 1;
    // A dotted line leaves the target where the last solid line or circle put it.
    if (!dotted) {
        g_tp.target_x = x;
        g_tp.target_y = y;
    }
    pmq_lcm_handshaken([&] {
        if (horizontal) {
            const int length = tp_mm_to_px_x(length_mm);
            // Dotted lines set one column in five, at offsets 0, 5, 10 and so on.
            for (int i = 0; i < length; i += step) {
                fillBlock(x + i, y - hw, x + i, y + hw, colour);
            }
        } else {
            const int length = tp_mm_to_px_y(length_mm);
            for (int i = 0; i < length; i += step) {
                fillBlock(x - hw, y + i, x + hw - 1, y + i, colour);
            }
        }
    });
}

void fb_draw_circle_mm(double x_mm, double y_mm, double radius_mm, int width, int coarse, int colour)
{
    fb_draw_circle_px(tp_mm_to_px_x(x_mm), tp_mm_to_px_y(y_mm), radius_mm, width, coarse, colour);
}

void fb_draw_circle_px(int cx, int cy, double radius_mm, int width, int coarse, int colour)
{
    g_tp.target_x = cx;
    g_tp.target_y = cy;
    const int r = static_cast<int>(radius_mm / tp_mm_per_px);
    if (g_tp.report_to_port.load()) {
        char text[64];
        // The centre is reported in pixels, the radius in millimetres.
        snprintf(text, sizeof text, "cir central : ( %d , %d), r = %.1f\n", cx, cy, radius_mm);
        send_result(text);
    }
    // Coarse draws 72 directions around the circle instead of 360.
    const int step = coarse == 1 ? 5 : 1;
    pmq_lcm_handshaken([&] {
        for (int a = 0; a < 360; a += step) {
            const double theta = a * 3.1415926 / 180;
            // The outer end is excluded: r = 50 with width 4 draws radii 48 to 51.
            for (int rho = r - width / 2; rho < r + width / 2; ++rho) {
                fb_put_pixel(static_cast<int>(rho * cos(theta) + cx), static_cast<int>(rho * sin(theta) + cy), colour);
            }
        }
    });
}

void fb_draw_glyph(int x, int y, int glyph, int set, int colour_index, int scale)
{
    const uint8_t* rows = tp_glyph(set, glyph);
    // A scale below 1 would give the pixel loops nothing to draw, so it ends here together with a
    // glyph that has no bitmap.
    if (rows == nullptr || scale < 1) {
        return;
    }
    pmq_lcm_handshaken([&] {
        for (int row = 0; row < TP_GLYPH_HEIGHT; ++row) {
            for (int col = 0; col < TP_GLYPH_WIDTH; ++col) {
                // The top bit is the leftmost column: col 0 tests 0x80, col 2 tests 0x20. Clear
                // bits are skipped, so the background stays as it was.
                if ((rows[row] & (0x80 >> col)) == 0) {
                    continue;
                }
                for (int dy = 0; dy < scale; ++dy) {
                    for (int dx = 0; dx < scale; ++dx) {
                        // One glyph bit becomes a square of scale by scale pixels: at scale 2, col
                        // 3 covers x + 6 and x + 7.
                        fb_put_palette_pixel(x + col * scale + dx, y + row * scale + dy, colour_index);
                    }
                }
            }
        }
    });
}

void fb_draw_word(int cx, int cy, int set, int colour_index, int scale)
{
    for (int i = 0; i < kWordGlyphs; ++i) {
        // Glyphs 0 to 3 of the set stand side by side, each starting one scaled glyph width after
        // the one before.
        fb_draw_glyph(cx - 64 + i * TP_GLYPH_WIDTH * scale, cy - 4, i, set, colour_index, scale);
    }
}
