// One finger-move step of the simple list (move, layout, redraw) over a page
// list of 10 items with separators and a scroll bar, against the full-screen
// blit floor (BM_FullScreenBlitFloor) of the same run.
#include "bench_board.h"
#include "simple_list.h"

#include <benchmark/benchmark.h>

#include <stdlib.h>

namespace {

constexpr const char* kImages = "/usr/local/share/zol/image/";

// Draws at 0, 0 because the box's surface has its origin at the box's own corner, wherever the
// list has moved the row.
DFBResult drawRow(LiteBox* box)
{
    box->surface->SetColor(box->surface, 0x30, 0x40, 0x60, 0xFF);
    return box->surface->FillRectangle(box->surface, 0, 0, box->rect.w, box->rect.h);
}

// Window, rows, separator and scroll bar are built once outside the loop, so an iteration times
// only the drag step and the wait for its drawing to finish.
void BM_SimpleListDragStep(benchmark::State& state)
{
    LiteWindow* w = nullptr;
    const DFBRectangle rect{0, 0, 240, 320};
    if (lite_new_window(nullptr, &rect, DWCAPS_ALPHACHANNEL, nullptr, nullptr, &w) != DFB_OK) {
        state.SkipWithError("no window");
        return;
    }
    lite_set_window_opacity(w, 255);
    simpleList_t* list = createSimpleList(w->box, 0, 56, 240, 200);
    simpleListItem_t* items[10];
    // Taken by reference so that the array keeps each pointer for the frees at the end.
    for (simpleListItem_t*& item : items) {
        item = createSimpleListItemRect(list, 0, 0, 240, 60);
        item->box->Draw = drawRow;
        LiteLabel* label = nullptr;
        const DFBRectangle text{10, 10, 200, 30};
        lite_new_label(item->box, &text, nullptr, 16, &label);
        lite_set_label_text(label, "Engine oil");
        addSimpleListItem(list, item);
    }
    const std::string separator = std::string(kImages) + "separator.png";
    setSimpleListSeparator(list, separator.c_str(), 0, 0, 240, 3);
    const std::string top = std::string(kImages) + "key_scrollbar_1.png";
    const std::string middle = std::string(kImages) + "scrollbar_middle.png";
    const std::string bottom = std::string(kImages) + "key_scrollbar_2.png";
    const char* paths[3] = {top.c_str(), middle.c_str(), bottom.c_str()};
    DFBRectangle rects[3] = {{0, 0, 4, 8}, {0, 0, 4, 56}, {0, 0, 4, 8}};
    setSimpleListScrollBar(list, paths, rects);

    int dy = -6;
    for (auto _ : state) {
        draging(list, dy);
        litebench::waitIdle();
        // Turns the drag round at either end, so that steps go on moving the list however many
        // iterations run. 200 is the list's visible height: with a content height of 600, the far
        // end would be at offset -400.
        if (list->offset <= 200 - list->contentHeight || list->offset >= 0) {
            dy = -dy;
        }
    }
    // The window goes first, while the item and list structures tied to its boxes still exist; the
    // structures themselves are freed after it.
    lite_destroy_window(w);
    for (simpleListItem_t* item : items) {
        free(item);
    }
    free(list);
}
BENCHMARK(BM_SimpleListDragStep);

}  // namespace
