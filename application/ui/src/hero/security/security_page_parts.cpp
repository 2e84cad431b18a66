// What the security, vehicle information and range pages build and dump alike.
#include "security_page_parts.h"

#include "lang_lookup.h"
#include "lang_widgets.h"
#include "page_dump.h"
#include "picture_path.h"

#include <lite/box.h>

#include <stdio.h>

#include <algorithm>

namespace {

// Creates, reloads, moves and dumps the widgets that several pages share, keeping no state of its
// own. The creating functions return null on failure, and reloadImage, destroyBox, redrawMovedBox
// and dumpPrefixedLabel accept null, so a page can pass on such a result to them unchecked.
constexpr auto kScrollBarTop = picturePath("scrollbar_top.png");
constexpr auto kScrollBarMiddle = picturePath("scrollbar_middle.png");
constexpr auto kScrollBarBottom = picturePath("scrollbar_bottom.png");
constexpr const char* kScrollBar[3] = {kScrollBarTop, kScrollBarMiddle, kScrollBarBottom};

}  // namespace

const DFBColor* pageColour(PaletteIndex entry)
{
    // The pointer leads into the shared Colors table, so the caller does not own it; entry is used
    // as an index without a range check.
    return &Colors[entry];
}

LiteLabel* newPageLabel(LiteBox* parent, const DFBRectangle& rect, const DFBColor* colour)
{
    LiteLabel* label = nullptr;
    if (lite_new_label(parent, &rect, nullptr, get_lang_font_size(nullptr), &label) != DFB_OK) {
        return nullptr;
    }
    if (colour != nullptr) {
        lite_set_label_color(label, colour);
    }
    return label;
}

void reloadImage(LiteImage* image, const char* path)
{
    if (image == nullptr) {
        return;
    }
    vek_lite_load_image(image, path);
    // The new picture must be loaded before the box is laid out again, and the update comes last
    // so that it draws the result.
    lite_reinit_box_and_children(LITE_BOX(image));
    lite_update_box(LITE_BOX(image), nullptr);
}

void destroyBox(LiteBox* box)
{
    if (box != nullptr) {
        lite_destroy_box(box);
    }
}

// before must be a copy taken ahead of the move. A reference to box->rect would give the new place
// twice, and the old one would not be redrawn.
void redrawMovedBox(LiteBox* box, const DFBRectangle& before)
{
    if (box == nullptr) {
        return;
    }
    lite_reinit_box_and_children(box);
    if (box->parent == nullptr) {
        return;
    }
    const DFBRectangle& now = box->rect;
    // A region names its last pixel, hence the - 1. A box going from {120, 405, 240, 64} to {120,
    // 395, 149, 46} redraws x 120 to 359 and y 395 to 468.
    const DFBRegion both{std::min(before.x, now.x), std::min(before.y, now.y),
                         std::max(before.x + before.w, now.x + now.w) - 1,
                         std::max(before.y + before.h, now.y + now.h) - 1};
    lite_draw_box(box->parent, &both, DFB_TRUE);
}

LiteButton* newRowButton(LiteBox* parent, const DFBRectangle& rect, LiteButtonPressFunc press)
{
    LiteButton* button = nullptr;
    if (lite_new_button(parent, &rect, nullptr, &button) != DFB_OK) {
        return nullptr;
    }
    lite_on_button_press(button, press, nullptr);
    return button;
}

void setPageScrollBar(simpleList_t* list)
{
    // The entries pair by index with kScrollBar, so both arrays must keep the same order.
    DFBRectangle rects[3] = {{0, 0, 4, 4}, {0, 0, 4, 16}, {0, 0, 4, 4}};
    setSimpleListScrollBar(list, kScrollBar, rects);
}

void dumpPrefixedLabel(const PageBase* page, const char* prefix, LiteLabel* label)
{
    char line[128];
    // A missing label still gives a line with the prefix alone; text beyond 127 characters is cut.
    snprintf(line, sizeof line, "%s%s", prefix, label != nullptr ? lite_get_label_sid(label) : "");
    pageLog(page, line);
}
