// The movement screen, the parking state for ST_CONN 6: the car between a
// forward and a backward arrow, with the slot, barriers and triangles the
// vehicle reports. A move code goes out once per move; the stop goes out as
// soon as the finger lets go, leaves the arrow, or the vehicle withdraws
// the direction (dead-man). UI thread only.
#pragma once

#include "rcp_context.h"

// A drag step on the movement screen.
void rcpOnCarMove(int x, int y);
// The dead-man stop.
void rcpOnCarStop(void);
// 1 when the slider is pressed, or a move button is pressed and (x, y) lies
// in its box; else 0.
int rcpState5IsCarPressed(int x, int y);
// 1 when the slider or a move button is pressed.
int rcpState5IsCarPressed2(void);
// A touch went down while another was still down: an open move stops, and
// no move starts before the finger lifts, whether or not one was open.
void rcpState5SecondTouchDown(void);
// The finger lifted: moves may start again with the next touch.
void rcpState5TouchUp(void);
