/*
 * Sets up labels from the language table: a tag's record supplies text, font, size, alignment and
 * position. The public functions differ only in the options they put into a Setup, built by edge
 * or plain, and nearly all end in setupLabel, which applies them in one fixed sequence. The
 * label's language direction comes from the language in use at the time of the call, so labels
 * have to be set up again after a switch.
 */
#include "lang_label.h"

#include "lang.h"
#include "lang_lookup.h"

#include <lite/box.h>

#include <string.h>

namespace {

constexpr int kScreenWidth = 240;
constexpr int kRightAlignedEdge = 220;
constexpr int kLabelHeight = 64;
constexpr int kRecordRight = 2;
constexpr DFBFontAttributes kFontAttributes = static_cast<DFBFontAttributes>(0x80);

// Core A ends the box at a right edge and subtracts x; core B takes the
// width as it is.
enum class Core { EdgeMinusX, PlainWidth };

// The options of one setup call. A width of 0 means the core's default, and a null colour2 or
// text2 leaves that property of the label alone.
struct Setup {
    const DFBColor* colour = &Colors[1];
    int width = 0;
    LiteFontStyle style = LITE_FONT_PLAIN;
    const DFBColor* colour2 = nullptr;
    const char* text2 = nullptr;
    bool move = true;
    Core core = Core::EdgeMinusX;
};

// Leaves the label untouched when the label, tag or colour is null or the tag has no record.
// Callers get no sign of this.
void setupLabel(LiteLabel* label, const char* tag, const Setup& s)
{
    if (label == nullptr || tag == nullptr || s.colour == nullptr) {
        return;
    }
    const langTextRecord_t* r = get_lang_struct_by_tag(tag);
    if (r == nullptr) {
        return;
    }
    // Placed through the toolkit, under its lock: an animation thread may
    // be drawing the page's tree at this moment.
    DFBRectangle rect = label->box.rect;
    // Without move the label keeps its own x and y, but the width below is still worked out from
    // the record's x.
    if (s.move) {
        rect.x = r->x;
        rect.y = r->y;
    }
    // For a record at x 20, EdgeMinusX gives 240 - 20 = 220, or 220 - 20 = 200 if the record is
    // right-aligned; a width of 180 is taken as the right edge and gives 160. PlainWidth would
    // make that label 180 wide.
    if (s.core == Core::EdgeMinusX) {
        const int right = s.width != 0 ? s.width : (r->alignment == kRecordRight ? kRightAlignedEdge : kScreenWidth);
        rect.w = right - r->x;
    } else {
        rect.w = s.width != 0 ? s.width : kScreenWidth;
    }
    rect.h = kLabelHeight;
    lite_set_box_rect(&label->box, &rect);
    lite_set_label_text(label, r->text);
    lite_set_label_color(label, s.colour);
    // A second colour equal to Colors[0] counts as none, compared by value and not by pointer.
    if (s.colour2 != nullptr && memcmp(s.colour2, &Colors[0], sizeof(DFBColor)) != 0) {
        lite_set_label_color2(label, s.colour2);
    }
    if (s.text2 != nullptr) {
        lite_set_label_text2(label, s.text2);
    }
    lite_set_label_arabic(label, is_arabic_language());
    lite_set_label_font(label, get_lang_font(r), s.style, r->fontsize, kFontAttributes);
    lite_set_label_sid(label, r->sid);
    lite_set_label_alignment(label, get_lang_alignment(r));
    // Comes after all the properties are set, so that the box is initialised again with the new
    // rectangle and font. The parent is then redrawn, which also covers the place the label may
    // have left.
    lite_reinit_box_and_children(&label->box);
    if (label->box.parent != nullptr) {
        lite_update_box(label->box.parent, nullptr);
    }
}

// Options for the EdgeMinusX core, where width is a right edge and not a size.
Setup edge(int width, bool move, const DFBColor* colour = &Colors[1])
{
    Setup s;
    s.width = width;
    s.move = move;
    s.colour = colour;
    return s;
}

// The same options for the PlainWidth core, where width is the box's real width.
Setup plain(int width, bool move, const DFBColor* colour = &Colors[1])
{
    Setup s = edge(width, move, colour);
    s.core = Core::PlainWidth;
    return s;
}

}  // namespace

void setup_label_by_tag(LiteLabel* label, const char* tag)
{
    setupLabel(label, tag, edge(0, true));
}

void setup_label_by_tag_noPos(LiteLabel* label, const char* tag)
{
    setupLabel(label, tag, edge(0, false));
}

void setup_label_by_tag_color(LiteLabel* label, const char* tag, const DFBColor* colour)
{
    setupLabel(label, tag, edge(0, true, colour));
}

void setup_label_by_tag_color_noPos(LiteLabel* label, const char* tag, const DFBColor* colour)
{
    setupLabel(label, tag, edge(0, false, colour));
}

void setup_label_by_tag_color2(LiteLabel* label, const char* tag, const DFBColor* colour, const DFBColor* colour2,
                               const char* text2)
{
    Setup s = edge(0, true, colour);
    s.colour2 = colour2;
    s.text2 = text2;
    setupLabel(label, tag, s);
}

void setup_label_by_tag_width(LiteLabel* label, const char* tag, int width)
{
    setupLabel(label, tag, edge(width, true));
}

void setup_label_by_tag_width_noPos(LiteLabel* label, const char* tag, int width)
{
    setupLabel(label, tag, edge(width, false));
}

void setup_label_by_tag_color_width(LiteLabel* label, const char* tag, const DFBColor* colour, int width)
{
    setupLabel(label, tag, edge(width, true, colour));
}

void setup_label_by_tag_color_style(LiteLabel* label, const char* tag, const DFBColor* colour, LiteFontStyle style)
{
    Setup s = edge(0, true, colour);
    s.style = style;
    setupLabel(label, tag, s);
}

void vek_setup_label_by_tag_width(LiteLabel* label, const char* tag, int width)
{
    setupLabel(label, tag, plain(width, true));
}

void vek_setup_label_by_tag_width_noPos(LiteLabel* label, const char* tag, int width)
{
    setupLabel(label, tag, plain(width, false));
}

void vek_setup_label_by_tag_color_width(LiteLabel* label, const char* tag, const DFBColor* colour, int width)
{
    setupLabel(label, tag, plain(width, true, colour));
}

void vek_setup_label_by_tag_color_width_noPos(LiteLabel* label, const char* tag, const DFBColor* colour, int width)
{
    setupLabel(label, tag, plain(width, false, colour));
}

// Keeps the label's position and limits it to one line. The null check is needed here because
// setupLabel's own check only ends that call.
void setup_label_as_headline(LiteLabel* label, const char* tag)
{
    setup_label_by_tag_color_noPos(label, tag, &Colors[1]);
    if (label != nullptr) {
        lite_set_label_max_line(label, 1);
    }
}

// Moves the label and keeps its size. The parent is updated, not just the label, so that the old
// place is repainted too.
void set_label_position(LiteLabel* label, int x, int y)
{
    if (label == nullptr) {
        return;
    }
    const DFBRectangle rect{x, y, label->box.rect.w, label->box.rect.h};
    lite_set_box_rect(&label->box, &rect);
    if (label->box.parent != nullptr) {
        lite_update_box(label->box.parent, nullptr);
    }
}
