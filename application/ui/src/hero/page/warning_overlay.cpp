// The overlay the key-battery-low and the temperature warnings share: its widgets, lifecycle, texts and dump.
#include "warning_overlay.h"

#include "lang_label.h"
#include "lang_lookup.h"
#include "lang_widgets.h"
#include "page_dump.h"
#include "palette.h"
#include "picture_path.h"
#include "ui_log.h"

#include <lite/box.h>

namespace {

// Carries one WarningOverlay record through its lifecycle: warningBuild fills in the record's
// widget pointers, warningStart registers the page and has the texts set, and warningStop ends the
// registration. The steps share nothing but that record, so two warnings can use this code side by
// side. The build must have run before a start, since the text and dump steps work on its widgets.
const DFBRectangle kBackgroundBox{0, 0, 240, 320};
constexpr auto kBackground = picturePath("background_overlay.png");

}  // namespace

void warningBuild(WarningOverlay* overlay, activity_t* activity)
{
    LiteBox* box = activity->window->box;
    vek_lite_new_image(box, kBackgroundBox, kBackground);
    overlay->pictureImage = vek_lite_new_image(box, overlay->pictureBox, overlay->picture);
    overlay->title = overlayNewLabel(box);
    overlay->message = overlayNewLabel(box);
    overlay->okButton = overlayNewButton(box, overlay->okBox, overlay->ok);
    overlaySetButtonTexts(overlay->okButton, overlay->ok.tag);
}

int warningCreate(WarningOverlay* overlay, activity_t* activity, void (*build)(activity_t* activity))
{
    UI_LOG_DEBUG("[%s][%d]:%s %s\n", overlay->name, "onCreate");
    return pageCreateUnregistered(overlay->page, activity, build);
}

void warningStart(WarningOverlay* overlay, activity_t* activity)
{
    UI_LOG_DEBUG("[%s][%d]:%s %s\n", overlay->name, "onStart");
    if (overlay->markShown != nullptr) {
        overlay->markShown(1);
    }
    // Registered before the texts are set, so a change that comes in between is still reported to
    // the page.
    pageRegister(overlay->page, activity);
    pageAppeared(overlay->page);
    // Called without the page mutex, because the callback takes it itself.
    overlay->setTexts();
    warningDump(overlay);
}

void warningStop(WarningOverlay* overlay)
{
    UI_LOG_DEBUG("[%s][%d]:%s %s\n", overlay->name, "onStop");
    pageUnregister(overlay->page);
    pageDisappeared(overlay->page);
    if (overlay->markShown != nullptr) {
        overlay->markShown(0);
    }
}

void warningSetLabels(WarningOverlay* overlay, const char* titleTag, const char* messageTag)
{
    setup_label_by_tag_width(overlay->title, titleTag, kWarningTextWidth);
    setup_label_by_tag_color_width(overlay->message, messageTag, &Colors[PALETTE_GREY], kWarningTextWidth);
}

void warningRedraw(const WarningOverlay* overlay)
{
    // warningOverlayInit stores the window only after pageInit has returned; until then there is
    // nothing to draw.
    if (overlay->window != nullptr) {
        lite_draw_box(overlay->window->box, nullptr, DFB_TRUE);
    }
}

void warningDump(const WarningOverlay* overlay)
{
    const PageDumpLock dumping = pageDumpStart(PAGE_DUMP_OVERLAY_ONLY);
    pageDumpImage(overlay->page, overlay->pictureImage);
    // The calls' order is the dump's order, so OK has to stay between the picture and the texts.
    if (overlay->dumpLines == WARNING_DUMP_WITH_OK) {
        pageDumpTextButtonFace(overlay->page, overlay->okButton);
    }
    pageDumpLabel(overlay->page, overlay->title);
    pageDumpLabel(overlay->page, overlay->message);
}
