// The parking pop-ups: the vehicle's message ids turned into texts, pictures and a button.
#include "rcp_popup.h"

#include "box_geometry.h"
#include "devctrl.h"
#include "font_by_tag.h"
#include "lang_lookup.h"
#include "lang_widgets.h"
#include "page_slots.h"
#include "palette.h"
#include "picture_path.h"
#include "qas_message.h"
#include "rcp_context.h"
#include "ui_log.h"
#include "widget_ops.h"
#include "widget_state.h"

#include <lite/box.h>
#include <lite/window.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include <algorithm>

namespace {

// Turns a parking message id into a pop-up: the id selects a table row and, through its bits, the
// two language tags, and the row decides line limits, picture, triangle and button. The widgets
// live in one shared view that rcpLoadPopupWindow must build first; until then a setup does
// nothing. Each setup takes the old pop-up down through disablePopup, builds the new one and
// redraws the window. A worker thread cycles the waiting frames, so it has to be stopped before
// those frames are hidden, emptied or forgotten.
constexpr auto kTextMessage1 = picturePath("rcp_textmsg_01.png");
constexpr auto kTextMessage2 = picturePath("rcp_textmsg_02.png");
constexpr auto kTextMessage3 = picturePath("rcp_textmsg_03.png");
constexpr auto kTextMessage4 = picturePath("rcp_textmsg_04.png");

// Rows are found by textId, not by position, as the ids have gaps (9 and 12 to 14, for instance).
// A new row also needs RCP_TEXT_RELATION_COUNT raised, or the assertion below fails.
constexpr RcpTextRelation kRelations[] = {
    {0, 0, 0, 18, 0, 3, 0, nullptr, "t2"},
    {1, 0, 0, 18, 1, 3, 3, nullptr, "t2"},
    {2, 1, 0, 20, 1, 3, 12, nullptr, "t2"},
    {3, 1, 0, 21, 1, 3, 12, nullptr, "t2"},
    {4, 1, 0, 22, 1, 3, 12, nullptr, "t1"},
    {5, 1, 0, 4, 2, 3, 12, nullptr, "t1"},
    {6, 1, 0, 26, 1, 3, 12, nullptr, "t1"},
    {7, 1, 0, 5, 2, 3, 12, nullptr, "t2,t3"},
    {8, 0, 0, 19, 1, 3, 3, nullptr, "t2,t3"},
    {10, 0, 0, 23, 1, 3, 3, nullptr, "t2,t3"},
    {11, 1, 0, 27, 1, 3, 12, nullptr, "t2,t3"},
    {15, 4, 0, 48, 0, 3, 3, nullptr, "t1,t2"},
    {16, 1, 0, 11, 0, 3, 12, nullptr, "t1,t2,t3"},
    {17, 1, 0, 10, 0, 3, 12, nullptr, "t1,t2"},
    {18, 1, 0, 6, 0, 3, 12, nullptr, "t1"},
    {19, 2, 0, 49, 0, 3, 2, nullptr, "t1,t2"},
    {20, 1, 0, 7, 0, 3, 12, nullptr, "t1,t2,t3"},
    {21, 1, 0, 8, 0, 3, 12, nullptr, "t1,t2,t3"},
    {23, 4, 0, 17, 0, 3, 3, nullptr, "t1,t2"},
    {24, 0, 0, 44, 3, 3, 0, nullptr, "t2,t3"},
    {26, 1, 0, 36, 0, 3, 12, nullptr, "t2,t3"},
    {27, 1, 0, 37, 0, 3, 12, nullptr, "t2,t3"},
    {28, 1, 0, 41, 0, 3, 12, nullptr, "t2,t3"},
    {29, 1, 0, 40, 0, 3, 12, nullptr, "t2,t3"},
    {30, 1, 0, 42, 0, 3, 12, nullptr, "t2,t3"},
    {31, 1, 0, 43, 0, 3, 12, nullptr, "t2,t3"},
    {32, 1, 0, 38, 0, 3, 12, nullptr, "t2,t3"},
    {33, 1, 0, 39, 0, 3, 12, nullptr, "t2,t3"},
    {35, 1, 0, 14, 0, 3, 0, nullptr, "t2,t3"},
    {46, 0, 0, 31, 0, 5, 0, kTextMessage1, "t2"},
    {47, 0, 0, 32, 0, 2, 3, kTextMessage2, "t2,t3"},
    {48, 0, 0, 33, 0, 2, 3, kTextMessage3, "t1"},
    {49, 0, 0, 34, 0, 2, 3, kTextMessage3, "t2,t3"},
    {50, 0, 0, 35, 0, 3, 3, nullptr, "t2,t3"},
    {51, 0, 0, 47, 0, 2, 3, kTextMessage4, "t2"},
    {52, 1, 0, 99, 0, 3, 12, nullptr, "t2,t3"},
    {53, 1, 0, 9, 0, 3, 12, nullptr, "t1,t2"},
    {54, 1, 0, 2, 0, 3, 12, nullptr, "t4"},
    {55, 0, 0, 45, 0, 5, 0, kTextMessage4, "t2"},
    {56, 1, 0, 3, 0, 3, 12, nullptr, "t2,t3,t4"},
    {57, 0, 0, 16, 3, 3, 3, nullptr, "t1,t2"},
    {58, 1, 0, 24, 1, 3, 12, nullptr, "t2"},
    {59, 1, 0, 25, 1, 3, 12, nullptr, "t2"},
    {60, 1, 0, 28, 2, 3, 12, nullptr, "t2"},
    {61, 1, 0, 29, 2, 3, 12, nullptr, "t2"},
    {62, 1, 0, 15, 0, 3, 12, nullptr, "t1,t2"},
    {63, 3, 0, 15, 0, 6, 3, nullptr, "t1,t2"},
    {64, 3, 0, 15, 0, 6, 3, nullptr, "t1,t2"},
    {65, 1, 0, 99, 0, 3, 12, nullptr, "t2"},
    {68, 0, 0, 1, 3, 3, 0, nullptr, "t2"},
    {69, 1, 0, 13, 0, 3, 12, nullptr, "t1"},
    {70, 1, 0, 12, 0, 3, 0, nullptr, "t1"},
    {71, 1, 0, 99, 0, 3, 0, nullptr, "t1"},
    {72, 5, 0, 99, 0, 3, 12, nullptr, "t1"},
    {250, 1, 0, 99, 0, 3, 12, nullptr, "t2,t3"},
    {251, 0, 0, 99, 0, 1, 1, nullptr, "t2,t3"},
    {252, 1, 0, 99, 3, 3, 12, nullptr, "t2,t3"},
    {253, 1, 0, 99, 3, 3, 12, nullptr, "t2,t3"},
    {254, 1, 0, 99, 3, 3, 12, nullptr, "t2,t3"},
};
static_assert(sizeof kRelations / sizeof kRelations[0] == RCP_TEXT_RELATION_COUNT, "59 rows");

// Pairs a vehicle type with the number used in its picture's file name.
struct VehiclePicture {
    uint32_t vehicleType;
    int number;
};

constexpr VehiclePicture kVehiclePictures[] = {
    {77, 4},  {78, 2},  {79, 5},  {80, 3},  {81, 10}, {82, 16},  {83, 12},  {84, 6},   {85, 8},   {87, 7},
    {88, 17}, {89, 13}, {92, 18}, {93, 19}, {94, 20}, {104, 9}, {110, 11}, {111, 14}, {112, 15},
};
// The number for types without an entry, such as 86. The table itself uses 2 to 20, so 1 is shared
// with no listed type.
constexpr int kOtherVehicle = 1;

constexpr auto kTriangleWhite = picturePath("overlay_triangle_white.png");
constexpr auto kTriangleYellow = picturePath("overlay_triangle_yellow.png");
constexpr auto kOutOfRange = picturePath("overlay_out_of_range.png");
// Indexed by the row's triangle kind, so the order must follow the kinds' values; showTriangle
// checks the range before it reads an entry.
constexpr const char* kTriangleImages[] = {nullptr, kTriangleWhite, kTriangleYellow, kOutOfRange};
// Indexed by button type. The null entries have no caption, so showButton reads the table only
// after hasButton has accepted the type.
constexpr const char* kCaptionTags[] = {nullptr, "LS_RCP_BUTTON_OK", "LS_RCP_BUTTON_CANCEL", "LS_RCP_BUTTON_ACTIVATE",
                                        nullptr, "LS_RCP_BUTTON_CANCEL"};
// Pictures that show the vehicle beside them.
constexpr const char* kWithVehicle[] = {kTextMessage1, kTextMessage2, kTextMessage3};
constexpr auto kScrollBarTop = picturePath("scrollbar_top.png");
constexpr auto kScrollBarMiddle = picturePath("scrollbar_middle.png");
constexpr auto kScrollBarBottom = picturePath("scrollbar_bottom.png");
constexpr auto kButtonImage = picturePath("button_standard.png");
constexpr size_t kPathSize = 128;

const DFBRectangle kFullRect{0, 0, 240, 320};
const DFBRectangle kTriangleRect{0, 38, 240, 70};
const DFBRectangle kButtonRect{0, 241, 240, 61};
const DFBRectangle kVehicleRect{77, 245, 85, 75};
constexpr int kLabelX = 20;
constexpr int kLabelWidth = 200;
constexpr int kTriangleHeight = 70;
// With a picture, the texts are centred within the top 150 rows.
constexpr int kWithImageHeight = 150;
constexpr int kWithButtonHeight = 250;
// The list is 250 high with a button, but the button starts at row 241: 250 - 9 = 241 is the
// height the texts can really use.
constexpr int kButtonMargin = 9;
// Added to the second text's box when the list scrolls, which lengthens the scrolled content by
// 10.
constexpr int kScrollExtra = 10;
constexpr long kDonutFrameMs = 71;

// The one pop-up there is. The UI thread builds and changes it, and the waiting animation's thread
// reads its frames.
RcpPopupView view;
// True while the view's widgets exist; the public functions test it before they touch a widget.
bool built;

// Excludes the waiting type, which shows an animation and no button.
bool hasButton(int type)
{
    return type == RCP_BUTTON_OK || type == RCP_BUTTON_CANCEL || type == RCP_BUTTON_ACTIVATE ||
           type == RCP_BUTTON_CANCEL_STOP;
}

void popupLog(const char* value)
{
    // A null name is logged as an empty text, since %s must not be given a null pointer.
    log_info(LOG_MODULE_VEK_UI, "Hero51_popup: %s", value != nullptr ? value : "");
}

// The waiting animation: one frame every 71 ms, until disablePopup stops it.
void donutAnimation(PageThread* self, void*)
{
    UI_LOG_DEBUG("[%s][%d]:RcpButtonTypeWaiting, set to true");
    int k = 0;
    do {
        // Frame 0 follows the last frame, so at k = 0 the one to hide is RCP_DONUT_FRAME_COUNT -
        // 1. Hiding before showing leaves one frame visible at a time.
        const int previous = k == 0 ? RCP_DONUT_FRAME_COUNT - 1 : k - 1;
        setVisible(LITE_BOX(view.donuts[previous]), false);
        setVisible(LITE_BOX(view.donuts[k]), true);
        redrawBoxInParent(LITE_BOX(view.donuts[k]));
        k = (k + 1) % RCP_DONUT_FRAME_COUNT;
    } while (self->sleepMs(kDonutFrameMs));
}

// The waiting animation's frames are decoded as it starts and emptied once
// it has ended and none of them shows: a pop-up without it holds none.
bool donutsLoaded;

void donutPath(int i, char* path, size_t size)
{
    picturePathf(path, size, "overlay_donut_%02d.png", i);
}

void loadDonuts()
{
    if (donutsLoaded) {
        return;
    }
    for (int i = 0; i < RCP_DONUT_FRAME_COUNT; ++i) {
        char path[kPathSize];
        donutPath(i, path, sizeof path);
        vek_lite_load_image(view.donuts[i], path);
    }
    donutsLoaded = true;
}

void emptyDonutsWhenDone()
{
    // A running thread could show a frame again at any moment, so nothing is emptied until it has
    // ended.
    if (!donutsLoaded || rcpContext()->donutThread.running()) {
        return;
    }
    for (LiteImage* frame : view.donuts) {
        if (frame != nullptr && lite_is_box_visible(LITE_BOX(frame)) != 0) {
            // donutsLoaded stays true here, so a later call tries again once the frame is hidden.
            return;
        }
    }
    for (LiteImage* frame : view.donuts) {
        lite_load_image(frame, nullptr);
    }
    donutsLoaded = false;
}

void startDonuts()
{
    // The frames are loaded before the thread starts because it shows the first one at once. A
    // thread already running is left alone, so the animation does not jump back to its first
    // frame.
    loadDonuts();
    if (!rcpContext()->donutThread.running()) {
        rcpContext()->donutThread.start(donutAnimation, nullptr);
    }
}

// Ends the thread only; the last frame remains visible and the images remain loaded until
// hideDonuts.
void stopDonuts()
{
    rcpContext()->donutThread.stop();
}

void hideDonuts()
{
    for (LiteImage* frame : view.donuts) {
        setVisible(LITE_BOX(frame), false);
    }
    // Has to follow the loop above, as a visible frame keeps the images from being emptied.
    emptyDonutsWhenDone();
}

void placeDonuts(int y)
{
    for (LiteImage* frame : view.donuts) {
        utilSetLiteBoxPosition(LITE_BOX(frame), 0, y);
    }
}

// Sets a label's text, font, colour and alignment by tag; its line count at
// the pop-up's width, capped.
int setupText(LiteLabel* label, const char* tag, PaletteIndex colour, int maxLines)
{
    vek_lite_set_label_text_by_id(label, tag);
    updateFontTypeByTag(label, tag);
    lite_set_label_color(label, &Colors[colour]);
    lite_set_label_alignment(label, get_lang_alignment_by_tag(tag));
    utilSetLiteBoxSize(LITE_BOX(label), kLabelWidth, LITE_BOX(label)->rect.h);
    // Lines are counted last, since the text, the font and the width of 200 decide where it wraps.
    // A text of 5 lines with a limit of 3 returns 3, and layOut sizes the box for those 3.
    return std::min(lite_get_label_total_lines(label), maxLines);
}

// Empties the list without freeing the items, so that layOut can add them again without
// duplicates. The list is null before the window is built, and disablePopup may be called then.
void takeItemsOut()
{
    if (rcpOverlayList == nullptr) {
        return;
    }
    for (simpleListItem_t* item : rcpContext()->popupItems) {
        removeSimpleListItem(rcpOverlayList, item);
    }
}

// Places the texts, the triangle (or the waiting frames) and the list by
// the texts' heights; the list scrolls when they do not fit.
void layOut(const RcpTextRelation& row, const char* primaryTag, const char* secondaryTag)
{
    const int size1 = get_lang_font_size_by_tag(primaryTag);
    const int size2 = get_lang_font_size_by_tag(secondaryTag);
    const int lines1 = setupText(view.primary, primaryTag, PALETTE_WHITE, row.primaryLines);
    const int lines2 = row.secondaryLines > 0 ? setupText(view.secondary, secondaryTag, PALETTE_GREY, row.secondaryLines) : 0;
    const int h1 = size1 * lines1;
    const int h2 = size2 * lines2;
    int box1 = h1 + 2;
    int box2 = h2 + 2;
    const bool triangle = row.triangle != RCP_TRIANGLE_NONE;
    // The waiting frames take the same 70 rows above the text as a triangle does.
    const int top = triangle || row.buttonType == RCP_BUTTON_WAITING ? kTriangleHeight : 0;

    // These positions stay in force when a picture's texts are taller than 150: they then start at
    // the top of the list and scroll.
    int triangleY = kTriangleRect.y;
    int y1 = 0;
    int y2 = h1;
    if (row.image != nullptr) {
        if (h1 + h2 <= kWithImageHeight) {
            // With heights of 40 and 60 the gap is 50, so the first text starts at 25 and the
            // second at 65.
            const int gap = kWithImageHeight - h1 - h2;
            y1 = gap / 2;
            y2 = gap / 2 + h1;
        }
    } else {
        const bool noButton = row.buttonType == RCP_BUTTON_NONE || row.buttonType == RCP_BUTTON_WAITING;
        const int room = noButton ? kFullRect.h : kWithButtonHeight;
        if (h1 + h2 + top <= room) {
            // Triangle and texts are centred as one block. With a button, a triangle and heights
            // of 60 and 80, the gap is 250 - 60 - 80 - 70 = 40: the triangle goes to 20, the first
            // text to 90 and the second to 150.
            const int gap = room - h1 - h2 - top;
            triangleY = gap / 2;
            y1 = gap / 2 + top;
            y2 = gap / 2 + h1 + top;
        } else {
            // Too tall to centre: the block starts at the top, with the triangle at 0 and the
            // texts right below its 70 rows.
            if (noButton || triangle) {
                triangleY = 0;
            }
            y1 = top;
            y2 = h1 + top;
        }
    }
    // The old message's items leave before anything is placed, so the list afterwards holds just
    // what this message adds.
    takeItemsOut();
    utilSetLiteBoxPosition(LITE_BOX(view.triangle), 0, triangleY);
    placeDonuts(triangleY);

    int height = row.image != nullptr ? kWithImageHeight : kFullRect.h;
    int margin = 0;
    // A button sets the list's height to 250 whatever the lines above chose.
    if (hasButton(row.buttonType)) {
        height = kWithButtonHeight;
        margin = kButtonMargin;
    }
    utilSetLiteBoxSize(rcpOverlayList->box, kFullRect.w, height);
    // The waiting frames are not counted, because they lie outside the list and do not scroll with
    // it. With a button, a triangle and boxes of 62 and 82, the need is 214 against 241 and the
    // texts fit; a second box of 242 raises it to 374 and the list scrolls.
    const int needed = (triangle ? kTriangleHeight : 0) + box1 + (row.secondaryLines > 0 ? box2 : 0);
    if (height - margin < needed) {
        // Texts that scroll are set to the left, overriding the alignment that setupText took from
        // the language.
        lite_set_label_alignment(view.primary, LITE_LABEL_LEFT);
        lite_set_label_alignment(view.secondary, LITE_LABEL_LEFT);
        box2 += kScrollExtra;
    }
    utilSetLiteBox(LITE_BOX(view.primary), kLabelX, y1, kLabelWidth, box1);
    if (row.secondaryLines > 0) {
        utilSetLiteBox(LITE_BOX(view.secondary), kLabelX, y2, kLabelWidth, box2);
    }
    setVisible(LITE_BOX(view.primary), true);
    // Without a second text the label may still hold an earlier message's words, since setupText
    // was skipped for it, so it has to be hidden.
    setVisible(LITE_BOX(view.secondary), row.secondaryLines > 0);
    if (height - margin < needed) {
        RcpContext* c = rcpContext();
        // Starts the new message at its top, whatever position the last one was scrolled to. Items
        // are added in their order from top to bottom, and only when scrolling is needed; texts
        // that fit keep the positions set above.
        rcpOverlayList->offset = 0;
        if (triangle) {
            addSimpleListItem(rcpOverlayList, c->popupItems[0]);
        }
        addSimpleListItem(rcpOverlayList, c->popupItems[1]);
        if (row.secondaryLines > 0) {
            addSimpleListItem(rcpOverlayList, c->popupItems[2]);
        }
    }
    setVisible(rcpOverlayList->box, true);
}

void showImage(const char* path)
{
    if (path == nullptr) {
        // The vehicle picture is not touched here; disablePopup has hidden it before the new
        // pop-up is built.
        setVisible(LITE_BOX(view.image), false);
        return;
    }
    vek_lite_load_image(view.image, path);
    setVisible(LITE_BOX(view.image), true);
    for (const char* withVehicle : kWithVehicle) {
        // Compares the text of the paths, so it does not matter which pointer a row uses for the
        // same picture.
        if (strcmp(path, withVehicle) == 0) {
            UI_LOG_DEBUG("[%s][%d]:Enter, vehicle type:%d", static_cast<int>(vehicleType()));
            char vehicle[kPathSize];
            rcpVehiclePicturePath("rcp_textmsg_vehicle_%03d.png", vehicle, sizeof vehicle);
            vek_lite_load_image(view.vehicle, vehicle);
            setVisible(LITE_BOX(view.vehicle), true);
        }
    }
}

void showTriangle(int kind)
{
    // Keeps the kind within the image table, and hides the triangle for none or an unknown kind.
    if (kind <= RCP_TRIANGLE_NONE || kind > RCP_TRIANGLE_OUT_OF_RANGE) {
        setVisible(LITE_BOX(view.triangle), false);
        return;
    }
    vek_lite_load_image(view.triangle, kTriangleImages[kind]);
    setVisible(LITE_BOX(view.triangle), true);
}

void showButton(int type)
{
    // Clears a pressed look left from the previous pop-up before the button is shown again.
    lite_set_text_button_state(view.button, 0);
    if (hasButton(type)) {
        const char* tag = kCaptionTags[type];
        updateTextFontTypeByTag(LITE_BOX(view.button), tag);
        // The language table's Y is made relative to the button's top edge: 260 would become 260 -
        // 241 = 19.
        lite_set_text_button_font_position(view.button, get_lang_Xpos_by_tag(tag) - 30,
                                           get_lang_Ypos_by_tag(tag) - kButtonRect.y, 1);
        vek_lite_set_text_button_caption_by_id(view.button, tag);
        hideDonuts();
        lite_enable_text_button(view.button, 1);
        setVisible(LITE_BOX(view.button), true);
        UI_LOG_DEBUG("[%s][%d]:Enter, Type:%d", type);
    } else if (type == RCP_BUTTON_WAITING) {
        startDonuts();
        // disablePopup passed true while the old pop-up was replaced; this turns it off again, and
        // a pop-up with a button leaves it on.
        devctrl_enable_tp_abs_report(false);
    } else {
        // A caller that needs the reports during a message without a button has to enable them
        // after the setup, as the detail page does for its out-of-range message.
        devctrl_enable_tp_abs_report(false);
        lite_enable_text_button(view.button, 0);
        setVisible(LITE_BOX(view.button), false);
        hideDonuts();
    }
}

void dumpView()
{
    // Logs what the pop-up shows, so it has to run after the layout. The first text and the
    // button's state are logged in each case, the other parts only when visible.
    LiteImage* const images[] = {view.background, view.image, view.vehicle, view.triangle};
    for (LiteImage* image : images) {
        if (lite_is_box_visible(LITE_BOX(image))) {
            popupLog(lite_get_image_name(image));
        }
    }
    popupLog(lite_get_label_sid(view.primary));
    if (lite_is_box_visible(LITE_BOX(view.secondary))) {
        popupLog(lite_get_label_sid(view.secondary));
    }
    char state[64];
    getTextButtonEnable(view.button, "rcpPopupButton", state, sizeof state);
    popupLog(state);
    if (lite_is_box_visible(LITE_BOX(view.button))) {
        popupLog(lite_get_text_button_sid(view.button));
    }
}

void onButtonClick(LiteTextButton*, void*)
{
    UI_LOG_DEBUG("[%s][%d]:Enter");
    // The caller's callback runs before the built-in action. If it sets up another pop-up, the
    // switch below reads that pop-up's button type.
    if (view.click != nullptr) {
        view.click(view.buttonType);
    }
    // Only cancel and activate send a request from here, with 0 and 0x20. For the other types the
    // effect is left to the click callback.
    switch (view.buttonType) {
    case RCP_BUTTON_OK: UI_LOG_DEBUG("[%s][%d]:On Button Click OK"); break;
    case RCP_BUTTON_CANCEL:
        UI_LOG_DEBUG("[%s][%d]:On Button Click Cancel");
        rcp_button(0);
        break;
    case RCP_BUTTON_ACTIVATE:
        UI_LOG_DEBUG("[%s][%d]:On Button Click Activate");
        rcp_button(0x20);
        break;
    case RCP_BUTTON_CANCEL_STOP: UI_LOG_DEBUG("[%s][%d]:On Button Click stop"); break;
    default: UI_LOG_DEBUG("[%s][%d]:ButtonTypeNone"); break;
    }
}

// Steps 2 to 5 of a setup: replace the pop-up by the one of id.
void replacePopup(uint32_t id, RcpPopupCallback type, RcpPopupCallback click, RcpPopupCallback close)
{
    UI_LOG_DEBUG("[%s][%d]:Change Pop up view from %d(%02x) to %d(%02x) ", static_cast<int>(view.currentId),
                 view.currentId, static_cast<int>(id), id);
    // The outgoing pop-up's close callback is armed just before disablePopup, which runs it. A
    // direct call of disablePopup finds none armed and drops the pending one, so close callbacks
    // run on replacement, including by id 0.
    view.close = view.pendingClose;
    disablePopup();
    // Stored after disablePopup, because that call clears all three callbacks.
    view.click = click;
    view.pendingClose = close;
    (void)type;
}

void buildPopup(uint32_t id, RcpPopupCallback type)
{
    char primary[RCP_TAG_SIZE];
    char secondary[RCP_TAG_SIZE];
    rcpTextTags(id, primary, secondary);
    UI_LOG_DEBUG("[%s][%d]:Enter, rcpTextID:%d, rcpPrimaryTextLabelName:%s, rcpSecondary:%s", static_cast<int>(id),
                 primary, secondary);
    setVisible(LITE_BOX(view.background), true);
    const RcpTextRelation* row = findRcpTextRelation(id);
    // An unknown id shows the bare background. Its id is still recorded below, so a repeat is
    // ignored like that of a known one.
    if (row == nullptr) {
        UI_LOG_DEBUG("[%s][%d]:Error: Unknow RCP text");
    } else {
        layOut(*row, primary, secondary);
        view.buttonType = row->buttonType;
        // The optional callback learns the button type after the texts are placed but before the
        // picture, triangle and button appear.
        if (type != nullptr) {
            type(row->buttonType);
        }
        showImage(row->image);
        showTriangle(row->triangle);
        setVisible(view.spareBox, row->pictureBox == 1);
        showButton(row->buttonType);
    }
    view.currentId = id;
}

void redrawView()
{
    // The whole window is redrawn, as a pop-up covers it and its removal uncovers what lies
    // beneath.
    if (rcpActivity() != nullptr && rcpActivity()->window != nullptr) {
        lite_draw_box(rcpActivity()->window->box, nullptr, DFB_TRUE);
    }
}

}  // namespace

RcpPopupView* rcpPopupViewRef = &view;
simpleList_t* rcpOverlayList;

// Returns null for an unknown id. The search runs to the end, so if an id were entered twice the
// later row would win.
const RcpTextRelation* findRcpTextRelation(uint32_t id)
{
    const RcpTextRelation* found = nullptr;
    for (const RcpTextRelation& row : kRelations) {
        if (row.textId == id) {
            found = &row;
        }
    }
    return found;
}

uint32_t rcpTextRelationGetID(int index)
{
    // An index out of range gives 0, which is also the id of the first row, so callers cannot tell
    // the two apart by the result.
    return index >= 0 && index < RCP_TEXT_RELATION_COUNT ? kRelations[index].textId : 0;
}

int checkNeedToSetConfirmationBit(uint32_t id)
{
    const RcpTextRelation* row = findRcpTextRelation(id);
    return row != nullptr && (row->buttonType == RCP_BUTTON_OK || row->buttonType == RCP_BUTTON_CANCEL_STOP) ? 1 : 0;
}

void rcpTextTags(uint32_t id, char* primary, char* secondary)
{
    // Writes the id as eight binary digits in two groups: 68 is 01000100 and gives
    // LS_RCP_TEXT_0100_0100, with _S added for the second text. Ids of 256 and above become 0.
    // Both buffers must hold RCP_TAG_SIZE bytes.
    const uint32_t bits = id > 256 ? 0 : (id & 0xFF);
    char digits[9];
    for (int i = 0; i < 8; ++i) {
        digits[i] = ((bits >> (7 - i)) & 1) != 0 ? '1' : '0';
    }
    digits[8] = '\0';
    snprintf(primary, RCP_TAG_SIZE, "LS_RCP_TEXT_%.4s_%.4s", digits, digits + 4);
    snprintf(secondary, RCP_TAG_SIZE, "%s_S", primary);
}

int rcpVehicleNumber(uint32_t vehicleType)
{
    for (const VehiclePicture& p : kVehiclePictures) {
        if (p.vehicleType == vehicleType) {
            return p.number;
        }
    }
    return kOtherVehicle;
}

void rcpVehiclePicturePath(const char* family, char* out, size_t size)
{
    // family is a format with one integer: vehicle type 77 has number 4, so
    // rcp_textmsg_vehicle_%03d.png becomes rcp_textmsg_vehicle_004.png.
    picturePathf(out, size, family, rcpVehicleNumber(vehicleType()));
}

// Builds the widgets once per window, all hidden; further calls return at once until
// rcpPopupViewForget clears the built flag.
void rcpLoadPopupWindow(activity_t* activity)
{
    if (built || activity == nullptr || activity->window == nullptr) {
        return;
    }
    LiteBox* parent = activity->window->box;
    view.background = vek_lite_new_image(parent, kFullRect, picturePath("background_overlay.png"));
    view.image = vek_lite_new_image(parent, kFullRect, picturePath("rcp_textmsg_05.png"));
    lite_new_image(parent, &kVehicleRect, nullptr, &view.vehicle);
    // The frames are named now and decoded only while the animation runs.
    for (int i = 0; i < RCP_DONUT_FRAME_COUNT; ++i) {
        char path[kPathSize];
        donutPath(i, path, sizeof path);
        view.donuts[i] = vek_lite_new_image(parent, kTriangleRect, nullptr);
        lite_set_image_name(view.donuts[i], get_image_name(path));
    }
    lite_new_box(&view.spareBox, parent, kFullRect.x, kFullRect.y, kFullRect.w, kFullRect.h);

    rcpOverlayList = createSimpleList(parent, kFullRect.x, kFullRect.y, kFullRect.w, kFullRect.h);
    LiteBox* listBox = rcpOverlayList->box;
    // The triangle and both labels are children of the list's box, so they scroll with it and
    // their positions are relative to it.
    lite_new_image(listBox, &kTriangleRect, nullptr, &view.triangle);
    const DFBRectangle labelRect{43, 0, kLabelWidth, 64};
    lite_new_label(listBox, &labelRect, nullptr, kDefaultFontSize, &view.primary);
    lite_new_label(listBox, &labelRect, nullptr, kDefaultFontSize, &view.secondary);
    RcpContext* c = rcpContext();
    // layOut relies on this order: triangle, first text, second text.
    c->popupItems[0] = createSimpleListItem(rcpOverlayList, LITE_BOX(view.triangle));
    c->popupItems[1] = createSimpleListItem(rcpOverlayList, LITE_BOX(view.primary));
    c->popupItems[2] = createSimpleListItem(rcpOverlayList, LITE_BOX(view.secondary));
    const char* const bar[] = {kScrollBarTop, kScrollBarMiddle, kScrollBarBottom};
    // The three parts join into one bar: 4 + 56 + 4 = 64 rows at x 226, right of the texts, which
    // end at 220.
    DFBRectangle barRects[] = {{226, 0, 4, 4}, {226, 4, 4, 56}, {226, 60, 4, 4}};
    setSimpleListScrollBar(rcpOverlayList, bar, barRects);

    lite_new_text_button(parent, &kButtonRect, nullptr, nullptr, &view.button);
    vek_lite_set_text_button_image(view.button, 0, kButtonImage);
    vek_lite_set_text_button_image(view.button, 2, kButtonImage);
    vek_lite_set_text_button_image(view.button, 1, picturePath("button_standard_pressed.png"));
    lite_on_text_button_press(view.button, onButtonClick, nullptr);

    LiteBox* const hidden[] = {LITE_BOX(view.background), LITE_BOX(view.image), LITE_BOX(view.vehicle),
                               LITE_BOX(view.triangle),   view.spareBox,        LITE_BOX(view.primary),
                               LITE_BOX(view.secondary),  listBox,              LITE_BOX(view.button)};
    for (LiteBox* box : hidden) {
        setVisible(box, false);
    }
    hideDonuts();
    lite_enable_text_button(view.button, 0);
    built = true;
}

void rcpPopupViewSetup(uint32_t id, RcpPopupCallback type, RcpPopupCallback click, RcpPopupCallback close, int force)
{
    // A repeated id is ignored unless forced, so a status that arrives again does not restart the
    // animation or reset the scroll position. After disablePopup the current id is 0, so a plain
    // request for 0 does nothing.
    if (!built || (id == view.currentId && force == 0)) {
        return;
    }
    replacePopup(id, type, click, close);
    // Id 0 means no pop-up here: the old one is already down, and only the redraw remains.
    if (id == 0) {
        UI_LOG_DEBUG("[%s][%d]:rcpTextId = 0");
        redrawView();
        return;
    }
    buildPopup(id, type);
    dumpView();
    redrawView();
}

// Unlike rcpPopupViewSetup, this treats id 0 as a message and builds its row. Since 0 is also the
// id recorded when nothing shows, it takes force to put that message up from an empty view.
void rcpState2PopupViewSetup(uint32_t id, RcpPopupCallback type, RcpPopupCallback click, RcpPopupCallback close,
                             int force)
{
    UI_LOG_DEBUG("[%s][%d]:Enter, origin:%d, new:%d", static_cast<int>(view.currentId), static_cast<int>(id));
    if (!built) {
        return;
    }
    if (id == view.currentId && force == 0) {
        UI_LOG_DEBUG("[%s][%d]:Repeat popup window, ignore.");
        return;
    }
    replacePopup(id, type, click, close);
    buildPopup(id, type);
    redrawView();
}

void disablePopup(void)
{
    // The thread is stopped first, or it could make a frame visible again after the hiding below.
    stopDonuts();
    devctrl_enable_tp_abs_report(true);
    UI_LOG_DEBUG("[%s][%d]:After,should call clear");
    devctrl_clear_touch_event_queue();
    // The rest of the function also works without widgets, so a run can be stopped before its
    // window was built or after it was forgotten.
    if (built) {
        lite_set_text_button_state(view.button, 0);
        LiteBox* const boxes[] = {LITE_BOX(view.vehicle),   LITE_BOX(view.image),     LITE_BOX(view.triangle),
                                  LITE_BOX(view.button),    view.spareBox,            LITE_BOX(view.primary),
                                  LITE_BOX(view.secondary), LITE_BOX(view.background), rcpOverlayList->box};
        for (LiteBox* box : boxes) {
            setVisible(box, false);
        }
        hideDonuts();
    }
    // Forgetting the id lets the same message be shown again without force.
    view.currentId = 0;
    takeItemsOut();
    if (view.close != nullptr) {
        // Gets the button type of the pop-up just taken down, as nothing has overwritten it yet.
        view.close(view.buttonType);
    }
    view.close = nullptr;
    view.click = nullptr;
    view.pendingClose = nullptr;
}

void resume_button_state(void)
{
    if (built) {
        lite_set_text_button_state(view.button, 0);
    }
}

void rcpPopupViewForget(void)
{
    // Has to come first: the animation's thread uses the frame pointers that are cleared below.
    stopDonuts();
    RcpContext* c = rcpContext();
    for (simpleListItem_t*& item : c->popupItems) {
        // Only the list's own records are freed here. The widgets they refer to belong to the
        // window and go with it.
        free(item);
        item = nullptr;
    }
    free(rcpOverlayList);
    rcpOverlayList = nullptr;
    // Nulls the widget pointers and the callbacks and sets the current id to 0, so the next window
    // starts without a message.
    view = RcpPopupView{};
    // The frames go with the window's widgets.
    donutsLoaded = false;
    built = false;
}
