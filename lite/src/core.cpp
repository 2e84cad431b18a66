// Opening and closing DirectFB for the toolkit.
#include <lite/core.h>

#include "font_cache.h"
#include "toolkit.h"
#include "window_impl.h"

#include <direct/conf.h>

#include <stdlib.h>
#include <string.h>

using namespace lite;

namespace {

bool envIsOne(const char* name)
{
    const char* v = getenv(name);
    return v != nullptr && strcmp(v, "1") == 0;
}

void releaseAll(Toolkit& tk)
{
    while (!tk.windows.empty()) {
        destroyWindow(tk.windows.back());
    }
    releaseFonts();
    IDirectFBEventBuffer* events = tk.events.exchange(nullptr);
    if (events != nullptr) {
        events->Release(events);
    }
    if (tk.layer != nullptr) {
        tk.layer->Release(tk.layer);
        tk.layer = nullptr;
    }
    if (tk.dfb != nullptr) {
        tk.dfb->Release(tk.dfb);
        tk.dfb = nullptr;
    }
}

}  // namespace

extern "C" {

DFBResult lite_open(int* argc, char*** argv)
{
    CallLock lock(__func__);
    Toolkit& tk = toolkit();
    if (tk.openCount > 0) {
        ++tk.openCount;
        return DFB_OK;
    }
    DFBResult rc = DirectFBInit(argc, argv);
    if (rc != DFB_OK) {
        return rc;
    }
    // DirectFB's own signal handling blocks the fault signals in the opening
    // thread, and every thread started after it inherits that mask: a fault
    // there would kill the program past its own crash handler.
    rc = DirectFBSetOption("no-sighandler", nullptr);
    if (rc != DFB_OK) {
        return rc;
    }
    // DirectFB's threads (dispatch, drawing, display) block every signal
    // right after they start unless told otherwise, and a fault on one of
    // them would then end the program past its crash handler. The option's
    // name as documented ("no-thread-block-signals") is not the one the
    // library parses, so the setting is made on the configuration itself,
    // before DirectFBCreate starts the first of those threads.
    direct_config->thread_block_signals = false;
    rc = DirectFBCreate(&tk.dfb);
    if (rc != DFB_OK) {
        tk.dfb = nullptr;
        return rc;
    }
    tk.dfb->SetCooperativeLevel(tk.dfb, DFSCL_NORMAL);
    rc = tk.dfb->GetDisplayLayer(tk.dfb, DLID_PRIMARY, &tk.layer);
    if (rc != DFB_OK) {
        tk.layer = nullptr;
        releaseAll(tk);
        return rc;
    }
    tk.layer->SetCooperativeLevel(tk.layer, DLSCL_ADMINISTRATIVE);
    tk.layer->SetBackgroundMode(tk.layer, DLBM_COLOR);
    tk.layer->SetBackgroundColor(tk.layer, 0, 0, 0, 0xFF);
    DFBDisplayLayerConfig config{};
    if (tk.layer->GetConfiguration(tk.layer, &config) == DFB_OK) {
        tk.screenWidth = config.width;
        tk.screenHeight = config.height;
    }
    IDirectFBEventBuffer* events = nullptr;
    rc = tk.dfb->CreateEventBuffer(tk.dfb, &events);
    if (rc != DFB_OK) {
        releaseAll(tk);
        return rc;
    }
    tk.events.store(events);
    // Without a theme there are no frames, title bars or cursor images to
    // load; the toolkit never draws a cursor of its own either way, and the
    // pointer keeps reaching the windows through DirectFB.
    tk.noTheme = envIsOne("LITE_NO_THEME");
    tk.grab = nullptr;
    tk.openCount = 1;
    return DFB_OK;
}

DFBResult lite_close(void)
{
    CallLock lock(__func__);
    Toolkit& tk = toolkit();
    if (tk.openCount <= 0) {
        return DFB_DEAD;
    }
    if (--tk.openCount == 0) {
        releaseAll(tk);
    }
    return DFB_OK;
}

IDirectFB* lite_get_dfb_interface(void)
{
    CallLock lock(__func__);
    return toolkit().dfb;
}

DFBResult lite_get_layer_interface(IDirectFBDisplayLayer** ret_layer)
{
    if (ret_layer == nullptr) {
        return DFB_INVARG;
    }
    CallLock lock(__func__);
    *ret_layer = toolkit().layer;
    return *ret_layer != nullptr ? DFB_OK : DFB_DEAD;
}

DFBResult lite_get_layer_size(int* width, int* height)
{
    if (width == nullptr || height == nullptr) {
        return DFB_INVARG;
    }
    CallLock lock(__func__);
    *width = toolkit().screenWidth;
    *height = toolkit().screenHeight;
    return toolkit().layer != nullptr ? DFB_OK : DFB_DEAD;
}

int lite_theme_disabled(void)
{
    CallLock lock(__func__);
    return toolkit().noTheme ? 1 : 0;
}

}  // extern "C"
