/* The box tree: plain container boxes, drawing and geometry. */
#ifndef LITE_BOX_H
#define LITE_BOX_H

#include <lite/types.h>

#ifdef __cplusplus
extern "C" {
#endif

/* A plain container box at (x, y, w, h) in parent. It draws nothing itself
 * and clips its children to its rectangle. */
DFBResult lite_new_box(LiteBox** ret_box, LiteBox* parent, int x, int y, int width, int height);

/* Moves box under a new parent at its own rectangle (the box leaves its old
 * parent). A NULL rect keeps box->rect. */
DFBResult lite_init_box_at(LiteBox* box, LiteBox* parent, const DFBRectangle* rect);

/* Frees box and its subtree and removes it from its parent's children. */
DFBResult lite_destroy_box(LiteBox* box);

/* Re-applies box->rect of box and of its whole subtree (surfaces, clips). */
DFBResult lite_reinit_box_and_children(LiteBox* box);

// Places the box at rect (parent coordinates) and renews its surfaces and
// its children's, in one call under the toolkit's lock: a thread drawing the
// tree meanwhile sees the box before or after, never half placed.
DFBResult lite_set_box_rect(LiteBox* box, const DFBRectangle* rect);

/* Draws box with its visible children within region (box coordinates; NULL
 * for the whole box) over whatever lies beneath it in the window, and shows
 * the result when flip is set. Callable from any thread. */
DFBResult lite_draw_box(LiteBox* box, const DFBRegion* region, DFBBoolean flip);

/* Redraws the area and shows it at once. */
DFBResult lite_update_box(LiteBox* box, const DFBRegion* region);

/* Shows or hides a box. Hidden boxes neither draw nor take hits. A change
 * is drawn and shown at once. */
DFBResult lite_set_box_visible(LiteBox* box, int visible);
int lite_is_box_visible(LiteBox* box);

/* Moves box to the end of its parent's children: it then draws on top of
 * its siblings and is hit first. */
DFBResult lite_bring_box_to_front(LiteBox* box);

/* Hit-testing: the deepest visible box under (*x, *y) (relative to box on
 * entry, to the returned box on return), looking at the children from the
 * topmost down and stopping at a box that catches all events. The walk and
 * the hit box's is_active, given in *active when active is not NULL, are
 * read under the toolkit's lock, so animation threads that show or hide
 * boxes meanwhile are seen before or after, never half. Must not be called
 * from inside a toolkit call's lock (a draw function); event handlers,
 * time-outs and idle callbacks run outside it. NULL for a NULL box. */
LiteBox* lite_get_box_at_point(LiteBox* box, int* x, int* y, int* active);

/* Absolute position of the box in its window. */
DFBResult lite_get_box_window_position(LiteBox* box, int* x, int* y);

#ifdef __cplusplus
}
#endif

#endif
