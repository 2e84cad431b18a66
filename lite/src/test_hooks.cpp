// Test hooks: window events through DirectFB, composited screen read-back.
#include <lite/test_hooks.h>

#include "screen_front.h"
#include "toolkit.h"


using namespace lite;

extern "C" {

// Sends a copy of the event, with class and window id overwritten: the caller fills in only the
// rest, and the event always names this window.
DFBResult lite_test_send_window_event(LiteWindow* window, const DFBWindowEvent* event)
{
    if (window == nullptr || event == nullptr) {
        return DFB_INVARG;
    }
    CallLock lock(__func__);
    if (window->window == nullptr) {
        return DFB_DEAD;
    }
    DFBWindowEvent copy = *event;
    copy.clazz = DFEC_WINDOW;
    copy.window_id = window->id;
    return window->window->SendEvent(window->window, &copy);
}

// pitch counts pixels, not bytes, so it must be at least width; 800 pixels become 3200 bytes for
// the read below.
DFBResult lite_test_read_screen(u32* argb, int width, int height, int pitch)
{
    if (argb == nullptr || width <= 0 || height <= 0 || pitch < width) {
        return DFB_INVARG;
    }
    CallLock lock(__func__);
    Toolkit& tk = toolkit();
    if (tk.layer == nullptr) {
        return DFB_DEAD;
    }
    IDirectFBSurface* screen = nullptr;
    DFBResult rc = tk.layer->GetSurface(tk.layer, &screen);
    if (rc != DFB_OK) {
        return rc;
    }
    DFBSurfacePixelFormat format = DSPF_UNKNOWN;
    int sw = 0;
    int sh = 0;
    screen->GetPixelFormat(screen, &format);
    screen->GetSize(screen, &sw, &sh);
    if (format != DSPF_ARGB && format != DSPF_RGB32) {
        screen->Release(screen);
        return DFB_UNSUPPORTED;
    }
    // Only the part that both the screen and the caller's buffer have is read; pixels of argb
    // outside it stay as they were.
    const int w = width < sw ? width : sw;
    const int h = height < sh ? height : sh;
    const DFBRectangle area{0, 0, w, h};
    rc = lite_read_front_buffer(screen, argb, pitch * static_cast<int>(sizeof(u32)), &area);
    // The top byte of RGB32 carries no alpha, so it is set to opaque: 0x00112233 becomes
    // 0xFF112233 and callers can compare both formats alike.
    if (rc == DFB_OK && format == DSPF_RGB32) {
        for (int y = 0; y < h; ++y) {
            u32* row = argb + static_cast<size_t>(y) * static_cast<size_t>(pitch);
            for (int x = 0; x < w; ++x) {
                row[x] |= 0xFF000000u;
            }
        }
    }
    screen->Release(screen);
    return rc;
}

}  // extern "C"
