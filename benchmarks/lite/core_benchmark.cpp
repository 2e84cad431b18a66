// Redrawing a page window and sliding windows, against the floor of one
// full-screen blit on the same DirectFB system; the redraw also against its
// own floor: the page's drawing calls made straight on the window's surface
// and the window composed by DirectFB, with no toolkit between.
#include "bench_board.h"
#include "blit_floor.h"

#include <benchmark/benchmark.h>

namespace {

// A 240x320 ARGB surface blitted onto another: the least any full redraw
// of the screen can cost here.
void BM_FullScreenBlitFloor(benchmark::State& state)
{
    litebench::runFullScreenBlit(state, static_cast<litebench::BlitFloor>(state.range(0)));
}
// Each of the three ways; the premultiplied blend (2) is the floor the
// redraw and swipe figures are given against.
BENCHMARK(BM_FullScreenBlitFloor)->Arg(0)->Arg(1)->Arg(2);

DFBResult drawPicture(LiteBox* box)
{
    box->surface->SetBlittingFlags(box->surface, DSBLIT_BLEND_ALPHACHANNEL);
    return box->surface->Blit(box->surface, litebench::backgroundPicture(), nullptr, 0, 0);
}

DFBResult drawTile(LiteBox* box)
{
    box->surface->SetDrawingFlags(box->surface, DSDRAW_BLEND);
    box->surface->SetColor(box->surface, 0xFF, 0xFF, 0xFF, 0xC0);
    return box->surface->FillRectangle(box->surface, 0, 0, box->rect.w, box->rect.h);
}

// A page: an alpha window with a full-size background picture and 20 boxes.
LiteWindow* pageWindow(int x)
{
    LiteWindow* w = nullptr;
    const DFBRectangle rect{x, 0, 240, 320};
    if (lite_new_window(nullptr, &rect, DWCAPS_ALPHACHANNEL, nullptr, nullptr, &w) != DFB_OK) {
        return nullptr;
    }
    LiteBox* picture = nullptr;
    lite_new_box(&picture, w->box, 0, 0, 240, 320);
    picture->Draw = drawPicture;
    for (int i = 0; i < 20; ++i) {
        LiteBox* tile = nullptr;
        lite_new_box(&tile, picture, 10 + (i % 4) * 56, 10 + (i / 4) * 60, 50, 50);
        tile->Draw = drawTile;
    }
    lite_set_window_opacity(w, 255);
    return w;
}

void BM_FullRedrawOfPageWindow(benchmark::State& state)
{
    LiteWindow* w = pageWindow(0);
    if (w == nullptr) {
        state.SkipWithError("no window");
        return;
    }
    for (auto _ : state) {
        lite_draw_box(w->box, nullptr, DFB_TRUE);
        litebench::waitIdle();
    }
    lite_destroy_window(w);
}
BENCHMARK(BM_FullRedrawOfPageWindow);

// The redraw's floor: the window's drawing calls (its background cleared,
// the picture and the 20 tiles, each clipped to its box) made straight on the same window's DirectFB
// surface, then the window flipped and composed as the toolkit's redraw
// flips it.
void BM_FullRedrawOfPageWindowFloor(benchmark::State& state)
{
    LiteWindow* w = pageWindow(0);
    if (w == nullptr) {
        state.SkipWithError("no window");
        return;
    }
    IDirectFBSurface* s = w->surface;
    const DFBRegion whole{0, 0, 239, 319};
    for (auto _ : state) {
        s->SetClip(s, &whole);
        s->Clear(s, 0, 0, 0, 0);
        s->SetBlittingFlags(s, DSBLIT_BLEND_ALPHACHANNEL);
        s->Blit(s, litebench::backgroundPicture(), nullptr, 0, 0);
        s->SetDrawingFlags(s, DSDRAW_BLEND);
        s->SetColor(s, 0xFF, 0xFF, 0xFF, 0xC0);
        for (int i = 0; i < 20; ++i) {
            const int x = 10 + (i % 4) * 56;
            const int y = 10 + (i / 4) * 60;
            const DFBRegion tile{x, y, x + 49, y + 49};
            s->SetClip(s, &tile);
            s->FillRectangle(s, x, y, 50, 50);
        }
        s->Flip(s, &whole, DSFLIP_NONE);
        litebench::waitIdle();
    }
    lite_destroy_window(w);
}
BENCHMARK(BM_FullRedrawOfPageWindowFloor);

// One step of a swipe: three neighbouring pages move by 8 pixels and the
// screen is composed again.
void BM_SlideThreePageWindowsBy8(benchmark::State& state)
{
    LiteWindow* w[3] = {pageWindow(-240), pageWindow(0), pageWindow(240)};
    int dx = -8;
    int travelled = 0;
    for (auto _ : state) {
        for (LiteWindow* win : w) {
            win->window->Move(win->window, dx, 0);
        }
        litebench::waitIdle();
        travelled += dx;
        if (travelled <= -240 || travelled >= 0) {
            dx = -dx;
        }
    }
    for (LiteWindow* win : w) {
        lite_destroy_window(win);
    }
}
BENCHMARK(BM_SlideThreePageWindowsBy8);

}  // namespace
