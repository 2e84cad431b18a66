// The touch panel's geometry: the screen in pixels, the panel in
// millimetres, and the conversions between them.
#pragma once

#include <math.h>

constexpr int TP_SCREEN_WIDTH = 240;
constexpr int TP_SCREEN_HEIGHT = 320;
constexpr double TP_PANEL_WIDTH_MM = 38.64;
constexpr double TP_PANEL_HEIGHT_MM = 53.72;

// Millimetres per pixel, computed in double as the quotients they are.
constexpr double tp_mm_per_px_x = TP_PANEL_WIDTH_MM / TP_SCREEN_WIDTH;
constexpr double tp_mm_per_px_y = TP_PANEL_HEIGHT_MM / TP_SCREEN_HEIGHT;
constexpr double tp_mm_per_px = (tp_mm_per_px_x + tp_mm_per_px_y) / 2;

// Grid targets: their size and the half-window a touch must fall into.
constexpr int TP_GRID_TARGET_PX = 20;
constexpr int TP_GRID_CAPTURE_PX = 15;

// A millimetre position in pixels, truncated towards zero.
inline int tp_mm_to_px_x(double mm) { return static_cast<int>(mm / tp_mm_per_px_x); }
inline int tp_mm_to_px_y(double mm) { return static_cast<int>(mm / tp_mm_per_px_y); }

// The distance of two pixel positions in millimetres.
inline double tp_distance_mm(int x1, int y1, int x2, int y2)
{
    const double dx = x1 - x2;
    const double dy = y1 - y2;
    return sqrt(dx * dx + dy * dy) * tp_mm_per_px;
}
