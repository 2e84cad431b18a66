// What each test mode makes of one touch frame (a synchronisation report
// with the last position and pressure).
#pragma once

enum {
    TP_STEP_DONE = 0,
    TP_STEP_GOING = 1,
    TP_STEP_BROKEN = -5,  // a sensitivity stroke lifted before its end
};

// Hands the frame to the current mode. One of the results above.
int tp_handle_frame(int x, int y, int pressure);

// The grid test's frame: 1 when all 25 targets have been hit.
int tp_grid_test(int x, int y, int pressure);

// Grid targets: the row at y 160 and the column at x 120.
int tp_row_target_x(int i);
int tp_column_target_y(int i);
