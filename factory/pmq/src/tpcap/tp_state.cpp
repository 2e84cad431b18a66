/*
 * Defines the one shared state; a step reset keeps pass, mode and target.
 */
#include "tp_state.h"

tp_test_state g_tp;

void tp_reset_step(void)
{
    g_tp.sum = 0;
    g_tp.count = 0;
    g_tp.armed = false;
    g_tp.anchored = false;
    g_tp.started = false;
    g_tp.end_reached = false;
    g_tp.last_distance = 0;
}
