// Labels.
#include <lite/label.h>

#include "box_drawing.h"
#include "font_cache.h"
#include "stored_name.h"
#include "text_layout.h"
#include "toolkit.h"
#include "widget.h"

#include <algorithm>
#include <new>
#include <string>

using namespace lite;

namespace {

// State behind a label, with the public LiteLabel inside it. The setters only store values; layout
// waits until lines() is asked for it by a draw or a line count. font is borrowed from the font
// cache and is not released here.
struct LabelImpl : BoxImpl {
    LiteLabel pub{};
    std::string text;
    std::string text2;
    StoredName sid;
    // The order is alpha, red, green, blue: opaque black.
    DFBColor color{0xFF, 0, 0, 0};
    DFBColor color2{0xFF, 0, 0, 0};
    bool color2Set = false;
    bool arabic = false;
    LiteLabelAlignment alignment = LITE_LABEL_LEFT;
    int maxLines = 0;
    LiteFont* font = nullptr;
    // The lines as last laid out, and what they were laid out from: a
    // redraw of an unchanged label lays nothing out again.
    struct {
        bool valid = false;
        IDirectFBFont* font = nullptr;
        std::string text;
        std::string text2;
        int width = 0;
        bool arabic = false;
        std::vector<TextLine> lines;
    } laidOut;
};

LabelImpl* labelOf(LiteLabel* label)
{
    return label != nullptr ? widgetOf<LabelImpl>(&label->box, LITE_TYPE_LABEL) : nullptr;
}

int stringWidth(IDirectFBFont* font, const std::string& s)
{
    // Stays 0 if DirectFB cannot measure the string.
    int w = 0;
    font->GetStringWidth(font, s.c_str(), static_cast<int>(s.size()), &w);
    return w;
}

// Words of a line that follow each other one space apart in one colour go
// to DirectFB as one string: the same glyphs at the same places, one draw
// instead of one a word. Only where the font puts the space between them
// exactly as the layout did (no kerning at either side of it).
void joinRuns(IDirectFBFont* font, std::vector<TextLine>& lines)
{
    const int space = stringWidth(font, " ");
    for (TextLine& line : lines) {
        std::vector<TextRun> joined;
        for (TextRun& run : line.runs) {
            if (!joined.empty()) {
                TextRun& last = joined.back();
                const std::string both = last.text + " " + run.text;
                // With a space 5 wide, "Hello" at 0 and 40 wide, and "you" at 45 and 25 wide, the
                // positions fit: 0 + 40 + 5 = 45. If "Hello " then measures 45 and "Hello you" 70,
                // they become one run 70 wide, and the next word has to start at 75 to join it.
                // Kerning beside the space would change one of the two measurements and keep the
                // runs apart.
                if (run.colour == last.colour && run.x == last.x + last.width + space &&
                    stringWidth(font, last.text + " ") == last.width + space &&
                    stringWidth(font, both) == last.width + space + run.width) {
                    last.text = both;
                    last.width += space + run.width;
                    continue;
                }
            }
            joined.push_back(std::move(run));
        }
        line.runs = std::move(joined);
    }
}

// Gives the laid-out lines, working them out again only if the font, width, texts or direction
// changed. Colours, alignment and the line limit are left out of the comparison because drawLabel
// applies them afterwards. The reference points into the label and is good until the next layout,
// so the toolkit lock has to stay held while it is used.
const std::vector<TextLine>& lines(LabelImpl* l)
{
    auto& c = l->laidOut;
    IDirectFBFont* font = dfbFont(l->font);
    const int width = l->pub.box.rect.w;
    if (!c.valid || c.font != font || c.width != width || c.arabic != l->arabic || c.text != l->text ||
        c.text2 != l->text2) {
        c.lines = layoutText(font, l->text, l->text2, width, l->arabic);
        // Arabic lines keep their runs as laid out: joining expects each run to stand to the right
        // of the one before it.
        if (font != nullptr && !l->arabic) {
            joinRuns(font, c.lines);
        }
        c.font = font;
        c.width = width;
        c.arabic = l->arabic;
        c.text = l->text;
        c.text2 = l->text2;
        c.valid = true;
    }
    return c.lines;
}

DFBResult drawLabel(LiteBox* box)
{
    LabelImpl* l = static_cast<LabelImpl*>(implOf(box));
    IDirectFBFont* font = dfbFont(l->font);
    // A label without a font draws nothing, and that does not count as a failure.
    if (font == nullptr) {
        return DFB_OK;
    }
    IDirectFBSurface* s = box->surface;
    // Lines follow each other at the font size: the pages size a label
    // for n lines as n times the size of its font.
    const int lineHeight = fontSize(l->font);
    s->SetFont(s, font);
    s->SetDrawingFlags(s, DSDRAW_BLEND);
    LiteLabelAlignment align = l->alignment;
    // Arabic text mirrors the sides, so LITE_LABEL_LEFT puts the lines against the right edge;
    // centred text stays centred.
    if (l->arabic && align != LITE_LABEL_CENTER) {
        align = align == LITE_LABEL_LEFT ? LITE_LABEL_RIGHT : LITE_LABEL_LEFT;
    }
    const std::vector<TextLine>& all = lines(l);
    // A limit of 0 shows all lines; a limit above the number of lines is cut down to it, which
    // keeps the index in range.
    const size_t shown = l->maxLines > 0 ? std::min(all.size(), static_cast<size_t>(l->maxLines)) : all.size();
    for (size_t i = 0; i < shown; ++i) {
        const TextLine& line = all[i];
        int x = 0;
        if (align == LITE_LABEL_RIGHT) {
            // In a box 200 wide, a line of 150 starts at 50 when right-aligned and at 25 when
            // centred. A line wider than the box gets a negative start.
            x = box->rect.w - line.width;
        } else if (align == LITE_LABEL_CENTER) {
            x = (box->rect.w - line.width) / 2;
        }
        const int y = static_cast<int>(i) * lineHeight;
        for (const TextRun& run : line.runs) {
            // Runs of colour 1 fall back to the main colour until a second colour has been set.
            const DFBColor& c = run.colour == 1 && l->color2Set ? l->color2 : l->color;
            s->SetColor(s, c.r, c.g, c.b, c.a);
            // The length -1 makes DirectFB read up to the terminating zero, and DSTF_TOP makes y
            // the top of the text rather than its baseline.
            s->DrawString(s, run.text.c_str(), -1, x + run.x, y, static_cast<DFBSurfaceTextFlags>(DSTF_TOP | DSTF_LEFT));
        }
    }
    return DFB_OK;
}

}  // namespace

extern "C" {

DFBResult lite_new_label(LiteBox* parent, const DFBRectangle* rect, LiteLabelTheme* /*theme*/, int size,
                         LiteLabel** ret_label)
{
    if (parent == nullptr || rect == nullptr || ret_label == nullptr) {
        return DFB_INVARG;
    }
    CallLock lock(__func__);
    LabelImpl* impl = new (std::nothrow) LabelImpl;
    if (impl == nullptr) {
        return DFB_NOSYSTEMMEMORY;
    }
    initBox(&impl->pub.box, impl, LITE_TYPE_LABEL, parent, *rect);
    impl->pub.box.Draw = impl->ownDraw = drawLabel;
    // fontFor turns a size of zero or less into its default size, and the line height follows from
    // that.
    impl->font = fontFor(LITE_DEFAULT_FONT, LITE_FONT_PLAIN, size, DFFA_NONE);
    *ret_label = &impl->pub;
    return DFB_OK;
}

DFBResult lite_set_label_text(LiteLabel* label, const char* text)
{
    CallLock lock(__func__);
    LabelImpl* l = labelOf(label);
    if (l == nullptr) {
        return DFB_INVARG;
    }
    // A null text empties the label. Nothing is redrawn here: the new text shows at the next draw,
    // when lines() notices the difference.
    l->text = text != nullptr ? text : "";
    return DFB_OK;
}

DFBResult lite_set_label_text2(LiteLabel* label, const char* text)
{
    CallLock lock(__func__);
    LabelImpl* l = labelOf(label);
    if (l == nullptr) {
        return DFB_INVARG;
    }
    l->text2 = text != nullptr ? text : "";
    return DFB_OK;
}

DFBResult lite_set_label_color(LiteLabel* label, const DFBColor* color)
{
    CallLock lock(__func__);
    LabelImpl* l = labelOf(label);
    if (l == nullptr || color == nullptr) {
        return DFB_INVARG;
    }
    l->color = *color;
    return DFB_OK;
}

DFBResult lite_set_label_color2(LiteLabel* label, const DFBColor* color)
{
    CallLock lock(__func__);
    LabelImpl* l = labelOf(label);
    if (l == nullptr || color == nullptr) {
        return DFB_INVARG;
    }
    l->color2 = *color;
    // Needed besides the colour itself, because color2 starts as black and could not be told apart
    // from a black that was asked for.
    l->color2Set = true;
    return DFB_OK;
}

DFBResult lite_set_label_arabic(LiteLabel* label, int arabic)
{
    CallLock lock(__func__);
    LabelImpl* l = labelOf(label);
    if (l == nullptr) {
        return DFB_INVARG;
    }
    l->arabic = arabic != 0;
    return DFB_OK;
}

DFBResult lite_set_label_font(LiteLabel* label, const char* name, LiteFontStyle style, int size,
                              DFBFontAttributes attr)
{
    CallLock lock(__func__);
    LabelImpl* l = labelOf(label);
    if (l == nullptr) {
        return DFB_INVARG;
    }
    LiteFont* font = fontFor(name, style, size, attr);
    // If no font could be made, the label keeps the one it has and the call still returns DFB_OK.
    if (font != nullptr) {
        l->font = font;
        l->laidOut.valid = false;
    }
    return DFB_OK;
}

DFBResult lite_set_label_alignment(LiteLabel* label, LiteLabelAlignment alignment)
{
    CallLock lock(__func__);
    LabelImpl* l = labelOf(label);
    // The range test depends on LITE_LABEL_LEFT being the lowest and LITE_LABEL_CENTER the highest
    // value of the enum.
    if (l == nullptr || alignment < LITE_LABEL_LEFT || alignment > LITE_LABEL_CENTER) {
        return DFB_INVARG;
    }
    l->alignment = alignment;
    return DFB_OK;
}

DFBResult lite_set_label_max_line(LiteLabel* label, int n)
{
    CallLock lock(__func__);
    LabelImpl* l = labelOf(label);
    if (l == nullptr) {
        return DFB_INVARG;
    }
    l->maxLines = n > 0 ? n : 0;
    return DFB_OK;
}

int lite_get_label_total_lines(LiteLabel* label)
{
    CallLock lock(__func__);
    LabelImpl* l = labelOf(label);
    if (l == nullptr) {
        return 0;
    }
    // Counts all lines of the text, including those that the line limit keeps from being drawn.
    // The layout made for the count is kept, so a following draw of the unchanged label reuses it.
    return static_cast<int>(lines(l).size());
}

DFBResult lite_set_label_sid(LiteLabel* label, const char* sid)
{
    CallLock lock(__func__);
    LabelImpl* l = labelOf(label);
    if (l == nullptr) {
        return DFB_INVARG;
    }
    l->sid.set(sid);
    return DFB_OK;
}

const char* lite_get_label_sid(LiteLabel* label)
{
    CallLock lock(__func__);
    LabelImpl* l = labelOf(label);
    return l != nullptr ? l->sid.get() : "";
}

}  // extern "C"
