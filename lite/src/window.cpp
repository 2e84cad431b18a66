// The public window calls.
#include <lite/window.h>

#include "box_drawing.h"
#include "box_tree.h"
#include "toolkit.h"
#include "window_impl.h"
#include "zero_clear.h"

#include <algorithm>
#include <new>

using namespace lite;

namespace lite {

namespace {

DFBResult drawWindowBackground(LiteBox* box)
{
    const DFBColor& c = box->window->bg_color;
    // A large transparent clear leaves the memory the window never touched
    // uncommitted.
    if (c.a == 0 && c.r == 0 && c.g == 0 && c.b == 0) {
        DFBRegion clip{};
        box->surface->GetClip(box->surface, &clip);
        // Clip regions include their last pixel, hence the + 1: 0..799 by 0..479 is 800 * 480 =
        // 384000 pixels, or 1536000 bytes at four each.
        const long pixels = static_cast<long>(clip.x2 - clip.x1 + 1) * (clip.y2 - clip.y1 + 1);
        // The clip counts from the box's corner, while the sparing clear works on the window's
        // whole surface, so the box position is added.
        const DFBRegion area{clip.x1 + box->rect.x, clip.y1 + box->rect.y, clip.x2 + box->rect.x,
                             clip.y2 + box->rect.y};
        // When the area is small or the sparing clear declines, the ordinary Clear below does the
        // work.
        if (pixels * 4 >= kSparingClearBytes &&
            clearSparingly(box->window->surface, area, implOf(box->window)->surfaceMemory)) {
            return DFB_OK;
        }
    }
    return box->surface->Clear(box->surface, c.r, c.g, c.b, c.a);
}

// True when drawing the window's tree writes every pixel of its surface: its
// own background, shown, over the whole surface. The background is drawn
// before any child, so even a walk that a draw function cuts short has
// written it.
bool treeCoversSurface(LiteWindow* window)
{
    LiteBox* root = window->box;
    int w = 0;
    int h = 0;
    if (root == nullptr || window->surface->GetSize(window->surface, &w, &h) != DFB_OK) {
        return false;
    }
    // Both Draw and ownDraw must be the background function, as a replaced one may leave pixels
    // out. A root moved to x = 10 also fails, since ten columns would stay unwritten.
    return root->is_visible && root->Draw == drawWindowBackground && implOf(root)->ownDraw == drawWindowBackground &&
           root->rect.x <= 0 && root->rect.y <= 0 && root->rect.x + root->rect.w >= w &&
           root->rect.y + root->rect.h >= h;
}

}  // namespace

// Call with the toolkit lock held; the result is good only while the lock is kept, as another
// thread may destroy the window afterwards.
LiteWindow* findWindow(DFBWindowID id)
{
    for (LiteWindow* w : toolkit().windows) {
        if (w->id == id) {
            return w;
        }
    }
    return nullptr;
}

// Takes down a window under the toolkit lock, including one that lite_new_window only half built:
// each part is checked for null, and a window not yet in the list is no problem. The pointer is
// dead afterwards.
void destroyWindow(LiteWindow* window)
{
    Toolkit& tk = toolkit();
    // The window leaves the list first, so that findWindow no longer returns it while its parts go
    // away.
    tk.windows.erase(std::remove(tk.windows.begin(), tk.windows.end(), window), tk.windows.end());
    if (window->box != nullptr) {
        destroyTree(window->box);
        window->box = nullptr;
    }
    if (window->surface != nullptr) {
        window->surface->Release(window->surface);
        window->surface = nullptr;
    }
    if (window->window != nullptr) {
        IDirectFBEventBuffer* events = tk.events.load();
        if (events != nullptr) {
            window->window->DetachEventBuffer(window->window, events);
        }
        // Letting go of the last reference detaches the window's own listener
        // and only then destroys the window, all on this thread. Destroy()
        // first would announce the destruction through DirectFB's dispatch
        // thread, which drops that listener on its own; the release racing
        // it would drop it a second time and crash.
        window->window->Release(window->window);
        window->window = nullptr;
    }
    // The public LiteWindow is a part of this record, so this has to be the last step.
    delete implOf(window);
}

}  // namespace lite

extern "C" {

// Creates the window invisible, with a root box over its whole area. Theme and title are ignored,
// and a null layer means the toolkit's own. *ret_window is written only on success.
DFBResult lite_new_window(IDirectFBDisplayLayer* layer, const DFBRectangle* rect, DFBWindowCapabilities caps,
                          LiteWindowTheme* /*theme*/, const char* /*title*/, LiteWindow** ret_window)
{
    if (rect == nullptr || ret_window == nullptr || rect->w <= 0 || rect->h <= 0) {
        return DFB_INVARG;
    }
    CallLock lock(__func__);
    Toolkit& tk = toolkit();
    if (layer == nullptr) {
        layer = tk.layer;
    }
    if (layer == nullptr) {
        return DFB_DEAD;
    }
    DFBWindowDescription desc{};
    desc.flags = static_cast<DFBWindowDescriptionFlags>(DWDESC_POSX | DWDESC_POSY | DWDESC_WIDTH | DWDESC_HEIGHT |
                                                        DWDESC_CAPS);
    desc.posx = rect->x;
    desc.posy = rect->y;
    desc.width = rect->w;
    desc.height = rect->h;
    desc.caps = caps;
    IDirectFBWindow* dw = nullptr;
    DFBResult rc = layer->CreateWindow(layer, &desc, &dw);
    if (rc != DFB_OK) {
        return rc;
    }
    WindowImpl* impl = new (std::nothrow) WindowImpl;
    PlainBox* root = new (std::nothrow) PlainBox;
    // Either allocation may have failed alone; deleting a null pointer does nothing, so one path
    // cleans up for both.
    if (impl == nullptr || root == nullptr) {
        delete impl;
        delete root;
        dw->Release(dw);
        return DFB_NOSYSTEMMEMORY;
    }
    LiteWindow* w = &impl->pub;
    w->priv = impl;
    w->window = dw;
    w->caps = caps;
    w->x = rect->x;
    w->y = rect->y;
    w->width = rect->w;
    w->height = rect->h;
    w->bg_color = DFBColor{0, 0, 0, 0};
    dw->GetID(dw, &w->id);
    // Stays at opacity 0 until lite_set_window_opacity, which also draws the first frame.
    dw->SetOpacity(dw, 0);
    rc = dw->GetSurface(dw, &w->surface);
    if (rc != DFB_OK) {
        // The root box is not linked to the window yet, so destroyWindow would not free it; it is
        // deleted here and box stays null.
        delete root;
        w->box = nullptr;
        destroyWindow(w);
        return rc;
    }
    // The surface is not cleared here: a window that is never shown then
    // commits none of its memory. Its first show writes every pixel.
    IDirectFBEventBuffer* events = tk.events.load();
    if (events != nullptr) {
        dw->AttachEventBuffer(dw, events);
    }
    initBox(&root->box, root, LITE_TYPE_WINDOW, nullptr, DFBRectangle{0, 0, rect->w, rect->h}, w);
    root->box.Draw = root->ownDraw = drawWindowBackground;
    w->box = &root->box;
    // Listed only when complete, so a lookup by id never meets a half-built window.
    tk.windows.push_back(w);
    *ret_window = w;
    return DFB_OK;
}

// The first non-zero opacity also fills and draws the surface, before the window becomes visible,
// so no unwritten memory shows. Later calls only change the opacity.
DFBResult lite_set_window_opacity(LiteWindow* window, u8 opacity)
{
    if (window == nullptr || window->window == nullptr) {
        return DFB_INVARG;
    }
    CallLock lock(__func__);
    WindowImpl* impl = implOf(window);
    if (opacity > 0 && !impl->everShown) {
        // Set before drawing: a user's draw function runs without the lock and may call this
        // again, which must not start a second first show.
        impl->everShown = true;
        // Kept aside because the window may be gone after the redraw, and its id could then not be
        // read.
        const DFBWindowID id = window->id;
        int w = 0;
        int h = 0;
        window->surface->GetSize(window->surface, &w, &h);
        // A tree that covers the surface writes every pixel itself, so clearing would be wasted.
        // Otherwise the sparing clear is tried first and the full Clear only if it declines.
        if (!treeCoversSurface(window) &&
            !clearSparingly(window->surface, DFBRegion{0, 0, w - 1, h - 1}, impl->surfaceMemory)) {
            window->surface->Clear(window->surface, 0, 0, 0, 0);
        }
        redrawWindow(window);
        // A draw function of the user's may have destroyed the window.
        if (findWindow(id) != window) {
            return DFB_DESTROYED;
        }
    }
    window->opacity = opacity;
    return window->window->SetOpacity(window->window, opacity);
}

DFBResult lite_set_window_background_color(LiteWindow* window, u8 r, u8 g, u8 b, u8 a)
{
    if (window == nullptr) {
        return DFB_INVARG;
    }
    CallLock lock(__func__);
    // DFBColor starts with alpha, unlike the parameters. The colour is only stored and shows with
    // the next draw.
    window->bg_color = DFBColor{a, r, g, b};
    return DFB_OK;
}

DFBResult lite_set_window_background(LiteWindow* window, const DFBColor* color)
{
    if (window == nullptr || color == nullptr) {
        return DFB_INVARG;
    }
    CallLock lock(__func__);
    window->bg_color = *color;
    return DFB_OK;
}

DFBResult lite_set_window_position(LiteWindow* window, int x, int y)
{
    if (window == nullptr || window->window == nullptr) {
        return DFB_INVARG;
    }
    CallLock lock(__func__);
    const DFBResult rc = window->window->MoveTo(window->window, x, y);
    // x and y follow only a move that succeeded, so they keep matching the real position.
    if (rc == DFB_OK) {
        window->x = x;
        window->y = y;
    }
    return rc;
}

DFBResult lite_update_window(LiteWindow* window)
{
    if (window == nullptr) {
        return DFB_INVARG;
    }
    CallLock lock(__func__);
    redrawWindow(window);
    return DFB_OK;
}

// Hides and marks the window but frees nothing; it stays in the list until lite_destroy_window.
DFBResult lite_close_window(LiteWindow* window)
{
    if (window == nullptr || window->window == nullptr) {
        return DFB_INVARG;
    }
    CallLock lock(__func__);
    Toolkit& tk = toolkit();
    window->flags |= LITE_WINDOW_CLOSED;
    // Ends a touch in progress, so its motion and release no longer go to a box of the hidden
    // window.
    if (tk.grab != nullptr && tk.grab->window == window) {
        tk.grab = nullptr;
    }
    window->opacity = 0;
    return window->window->SetOpacity(window->window, 0);
}

DFBResult lite_destroy_window(LiteWindow* window)
{
    if (window == nullptr) {
        return DFB_INVARG;
    }
    CallLock lock(__func__);
    Toolkit& tk = toolkit();
    // Compares addresses without reading through the pointer, so a window that is not listed is
    // left alone.
    if (std::find(tk.windows.begin(), tk.windows.end(), window) == tk.windows.end()) {
        return DFB_IDNOTFOUND;
    }
    destroyWindow(window);
    return DFB_OK;
}

DFBResult lite_on_window_keys(LiteWindow* window, LiteWindowEventFunc func)
{
    if (window == nullptr) {
        return DFB_INVARG;
    }
    CallLock lock(__func__);
    window->OnKey = func;
    // Keys reach only a focused window, so setting a handler asks for focus. A refusal is noted in
    // focusRequested but is no error; removing the handler leaves the focus as it is.
    if (func != nullptr && window->window != nullptr) {
        implOf(window)->focusRequested = window->window->RequestFocus(window->window) == DFB_OK;
    }
    return DFB_OK;
}

DFBResult lite_on_window_event(LiteWindow* window, LiteWindowEventFunc func)
{
    if (window == nullptr) {
        return DFB_INVARG;
    }
    CallLock lock(__func__);
    window->OnWindowEvent = func;
    return DFB_OK;
}

LiteWindow* lite_find_window(DFBWindowID id)
{
    CallLock lock(__func__);
    return findWindow(id);
}

}  // extern "C"
