/* Event loops, window time-outs and idle callbacks.
 *
 * One event buffer collects the events of every window of the process; a
 * pass of the loop dispatches them, runs the time-outs that are due and the
 * pending idle callbacks, all on the calling thread. */
#ifndef LITE_EVENT_LOOP_H
#define LITE_EVENT_LOOP_H

#include <lite/types.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef int (*LiteTimeoutFunc)(int arg);
typedef int (*LiteIdleFunc)(void* data);

/* Runs passes until stop_lite_window_event_loop(), or for timeout ms when
 * timeout is above 0. Waits for events between passes. */
DFBResult lite_window_event_loop(LiteWindow* window, int timeout);

/* Prepares the non-cyclic loop of the window: afterwards the loop counts as
 * alive, and passes may be run with lite_window_event_loop_non_cyclic(). */
DFBResult start_lite_window_event_loop(LiteWindow* window);

/* One pass. With timeout 0 it never waits; with timeout above 0 it waits up
 * to that many ms for something to do when there is nothing. */
DFBResult lite_window_event_loop_non_cyclic(LiteWindow* window, int timeout);

/* Ends the loop (window may be NULL): prvlite_get_event_loop_alive() then
 * answers 0 and a running lite_window_event_loop() returns. */
DFBResult stop_lite_window_event_loop(LiteWindow* window);

/* Non-zero while an event loop is prepared or running. */
int prvlite_get_event_loop_alive(void);

/* Queues func(arg) to run once on the event-loop thread no earlier than ms
 * from now. Callable from any thread; never waits for the loop. Due
 * time-outs run in due order, first queued first on equal due times; one
 * queued from inside a callback runs in a later pass. Ids are positive,
 * unique and never reused. */
DFBResult lite_enqueue_window_timeout(int ms, LiteTimeoutFunc func, int arg, int* ret_id);

/* DFB_OK only when the time-out was still pending and is now removed;
 * DFB_IDNOTFOUND when it already ran or was never queued, DFB_INVARG for a
 * negative id. */
DFBResult lite_remove_window_timeout(int id);

/* Queues func(data) to run once in a later pass on the loop's thread. The
 * id is never 0. */
DFBResult lite_enqueue_idle_callback(LiteIdleFunc func, void* data, int* ret_id);

/* After this returns the callback will not start. DFB_IDNOTFOUND when it
 * was not pending. */
DFBResult lite_remove_idle_callback(int id);

/* The event buffer of all windows. Reset() on it drops every event queued
 * so far without waiting. */
DFBResult lite_get_event_buffer(IDirectFBEventBuffer** ret_buffer);

/* Drops the queued touch (and other) input events. */
DFBResult lite_Clean_touch_event(void);

#ifdef __cplusplus
}
#endif

#endif
