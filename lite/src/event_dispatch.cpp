/*
 * Turns a DirectFB window event into calls of the window's hooks and its boxes' handlers.
 * dispatchWindowEvent first brings the stored position, size and focus state up to date, then
 * offers the event to the window's general hook; what that leaves goes to the key hook or to one
 * box. A press picks the box by its point, and the toolkit's grab keeps that box as the target
 * until the release. The toolkit lock is given up around the user callbacks, so a window must be
 * looked up again before it is used after one.
 */
#include "event_dispatch.h"

#include "box_tree.h"
#include "window_impl.h"

#include <string.h>

namespace lite {

namespace {

struct MouseCall {
    LiteBoxMouseFunc func = nullptr;
    LiteBox* box = nullptr;
    int x = 0;
    int y = 0;
};

// The box that takes a press at the point: the deepest visible box there,
// or the nearest of its ancestors with a mouse handler. Inactive boxes take
// the press away from the boxes beneath them but handle nothing.
LiteBox* pressTarget(LiteBox* root, int x, int y)
{
    int bx = x;
    int by = y;
    LiteBox* hit = boxAtPoint(root, &bx, &by);
    for (LiteBox* b = hit; b != nullptr; b = b->parent) {
        if (!b->is_active) {
            return nullptr;
        }
        if (b->OnButtonDown != nullptr || b->OnButtonUp != nullptr || b->OnMotion != nullptr) {
            return b;
        }
    }
    return nullptr;
}

MouseCall mouseCall(LiteWindow* window, const DFBWindowEvent& event)
{
    Toolkit& tk = toolkit();
    MouseCall call;
    LiteBox* target = nullptr;
    if (event.type == DWET_BUTTONDOWN) {
        target = pressTarget(window->box, event.x, event.y);
        // A press that finds no target stores nullptr here, which also ends a grab left over from
        // an earlier press.
        tk.grab = target;
    } else if (tk.grab != nullptr && tk.grab->window == window) {
        target = tk.grab;
        if (event.type == DWET_BUTTONUP) {
            // target is already set, so the grabbed box still gets this release; motion after it
            // goes by the point again.
            tk.grab = nullptr;
        }
    } else {
        target = pressTarget(window->box, event.x, event.y);
    }
    if (target == nullptr) {
        return call;
    }
    int ax = 0;
    int ay = 0;
    windowPosition(target, &ax, &ay);
    if (target == window->box) {
        ax = 0;
        ay = 0;
    }
    call.box = target;
    // A box at 30,40 in the window gets an event at 100,50 as 70,10. Under a grab the result can
    // be negative or past the box's edge, since the pointer may have left it.
    call.x = event.x - ax;
    call.y = event.y - ay;
    switch (event.type) {
    case DWET_BUTTONDOWN:
        call.func = target->OnButtonDown;
        break;
    case DWET_BUTTONUP:
        call.func = target->OnButtonUp;
        break;
    case DWET_MOTION:
        call.func = target->OnMotion;
        break;
    default:
        break;
    }
    return call;
}

// The button of a button event. Motion events leave the field unset, and a
// touch panel has only the one button.
DFBInputDeviceButtonIdentifier buttonOf(const DFBWindowEvent& event)
{
    if (event.type != DWET_BUTTONDOWN && event.type != DWET_BUTTONUP) {
        return DIBI_LEFT;
    }
    int raw = 0;
    // Copied out as a plain int, so that the range check sees the raw value before it becomes an
    // enum.
    memcpy(&raw, &event.button, sizeof(raw));
    return raw >= DIBI_FIRST && raw <= DIBI_LAST ? static_cast<DFBInputDeviceButtonIdentifier>(raw) : DIBI_LEFT;
}

bool stillOpen(DFBWindowID id, LiteWindow* window)
{
    return findWindow(id) == window;
}

// A window that does not scale its content got a surface of its new size:
// the root box follows it.
void followSurfaceSize(LiteWindow* window)
{
    if (window->surface == nullptr || window->box == nullptr) {
        return;
    }
    int w = 0;
    int h = 0;
    window->surface->GetSize(window->surface, &w, &h);
    if (w > 0 && h > 0 && (w != window->box->rect.w || h != window->box->rect.h)) {
        window->box->rect.w = w;
        window->box->rect.h = h;
        renewSurfaces(window->box);
    }
}

}  // namespace

void refreshWindowRects()
{
    for (LiteWindow* w : toolkit().windows) {
        if (w->window != nullptr) {
            w->window->GetPosition(w->window, &w->x, &w->y);
            w->window->GetSize(w->window, &w->width, &w->height);
        }
    }
}

void dispatchWindowEvent(CallLock& lock, LiteWindow* window, DFBWindowEvent& event)
{
    const DFBWindowID id = window->id;
    if (event.type == DWET_BUTTONDOWN) {
        ++toolkit().touches;
    }
    // Tested as bits, because one DirectFB event can carry a new position and a new size together.
    if (event.type & DWET_POSITION) {
        window->x = event.x;
        window->y = event.y;
    }
    if (event.type & DWET_SIZE) {
        window->width = event.w;
        window->height = event.h;
        followSurfaceSize(window);
    }
    if (event.type & DWET_LOSTFOCUS) {
        implOf(window)->focusRequested = false;
    }
    if (window->flags & LITE_WINDOW_CLOSED) {
        return;
    }
    if (LiteWindowEventFunc hook = window->OnWindowEvent) {
        lock.unlock();
        const int handled = hook(window, &event);
        lock.lock();
        // The lookup has to come before the flags: the hook may have closed the window, and then
        // the pointer may only be compared, not followed.
        if (handled != 0 || !stillOpen(id, window) || (window->flags & LITE_WINDOW_CLOSED)) {
            return;
        }
    }
    if (event.type == DWET_KEYDOWN || event.type == DWET_KEYUP) {
        if (LiteWindowEventFunc onKey = window->OnKey) {
            lock.unlock();
            onKey(window, &event);
            lock.lock();
        }
        // Keys end here with or without a hook, and the window is not touched after the callback.
        return;
    }
    if (event.type != DWET_BUTTONDOWN && event.type != DWET_BUTTONUP && event.type != DWET_MOTION) {
        return;
    }
    const MouseCall call = mouseCall(window, event);
    if (call.func != nullptr) {
        lock.unlock();
        call.func(call.box, call.x, call.y, buttonOf(event));
        lock.lock();
    }
}

}  // namespace lite
