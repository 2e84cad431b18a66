// The drawing primitives of the touch tests. Each draws inside the panel's
// refresh handshake; pixels off the screen are left out.
#pragma once

// A w x h square centred on (cx, cy): red, or black when erasing.
void fb_fill_square(int cx, int cy, int erase, int h, int w);
// A dot of a colour code at a touch position.
void tp_draw_dot(int x, int y, int colour);
// A line from a millimetre start; a solid line's start becomes the target.
void fb_draw_line_mm(double x_mm, double y_mm, double length_mm, int width, int horizontal, int dotted, int colour);
// A ring around a centre in millimetres or pixels; the centre becomes the
// target and, when reporting, is sent as "cir central : ( %d , %d), r = %.1f\n".
void fb_draw_circle_mm(double x_mm, double y_mm, double radius_mm, int width, int coarse, int colour);
void fb_draw_circle_px(int cx, int cy, double radius_mm, int width, int coarse, int colour);
// One glyph with its top left at (x, y), each bit a scale x scale block of a
// result colour; a 4-glyph word whose left edge is cx - 64 and top cy - 4.
void fb_draw_glyph(int x, int y, int glyph, int set, int colour_index, int scale);
void fb_draw_word(int cx, int cy, int set, int colour_index, int scale);
