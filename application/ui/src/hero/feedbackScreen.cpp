// The command feedback overlay: the vehicle's answer to a command, or out of range.
#include "feedbackScreen.h"

#include "activity_prepare.h"
#include "box_geometry.h"
#include "lang_label.h"
#include "lang_lookup.h"
#include "lang_widgets.h"
#include "overlay_requests.h"
#include "page_base.h"
#include "page_dump.h"
#include "palette.h"
#include "picture_path.h"
#include "screen_slots.h"
#include "statehandler.h"
#include "ui_log.h"
#include "ui_services.h"
#include "vehicle_image.h"
#include "vehicle_predicates.h"

#include <lite/box.h>
#include <lite/event_loop.h>
#include <lite/image.h>
#include <lite/label.h>


// Shows the vehicle's answer to a command as one picture, with a text for out of range, and closes
// itself after 5 s. Both the start of the activity and its refresh event run handle_feedback,
// which picks a kind with commandKind and hands it to showFeedback to load the look from kKinds
// and arm the time-out. dismiss_id holds that one time-out, so a new command replaces it instead
// of adding a second. The overlay closes through dismiss_handler or the dismiss event, and
// stopping clears the state handler's feedback flag.
activity_t feedbackAct;
int dismiss_id = -1;

namespace {

constexpr const char* kTag = "feedbackScreen";
constexpr const char* kOutOfRangeTag = "LS_FEEDBACK_OOR";
constexpr int kLabelWidth = 216;
constexpr int kDismissMs = 5000;
// Byte 2 of the vehicle's hard-key section: the command it carried out.
constexpr int kCommandByte = 280;

constexpr int kEventRefresh = 12;
constexpr int kEventDismiss = 13;
constexpr int kEventCancelDismiss = 29;

const DFBRectangle kBackgroundBox{0, 0, 240, 320};
const DFBRectangle kFeedbackBox{0, 80, 240, 160};
const DFBRectangle kLabelBox{0, 0, 216, 124};

// The first four values are both bit numbers in the command byte and indices of kKinds, so the
// order here, in the table and in the vehicle's byte must agree. KIND_OUT_OF_RANGE has no bit.
enum FeedbackKind {
    KIND_UNLOCKED,
    KIND_LOCKED,
    KIND_TRUNK,
    KIND_PANIC,
    KIND_OUT_OF_RANGE,
    KIND_COUNT,
};

struct KindLook {
    const char* picture;
    // The picture of a US-region key, where it differs.
    const char* usPicture;
    // Top of the picture in the window; showFeedback moves the one image box there.
    int y;
    bool withText;
};

constexpr auto kBackground = picturePath("background_overlay.png");
constexpr auto kUnlocked = picturePath("vehicle_unlocked_04.png");
constexpr auto kLocked = picturePath("vehicle_locked_04.png");
constexpr auto kTrunk = picturePath("vehicle_trunk_04.png");
constexpr auto kDiamond = picturePath("vehicle_diamond_04.png");
constexpr auto kPanic = picturePath("vehicle_panic_04.png");
constexpr auto kOutOfRange = picturePath("vehicle_out_of_range_04.png");

constexpr KindLook kKinds[KIND_COUNT] = {
    {kUnlocked, nullptr, 80, false},
    {kLocked, nullptr, 80, false},
    {kTrunk, nullptr, 80, false},
    {kDiamond, kPanic, 80, false},
    {kOutOfRange, nullptr, 0, true},
};

LiteWindow* window;
LiteImage* backgroundImage;
LiteImage* feedbackImage;
LiteLabel* outOfRangeLabel;

// Log tag and dump only: the overlay has no listener.
PageBase page = makePageBase(kTag);

// May be called with nothing pending; -1 then skips the removal.
void cancelDismiss()
{
    if (dismiss_id != -1) {
        lite_remove_window_timeout(dismiss_id);
    }
    dismiss_id = -1;
}

void logLabelBox()
{
    const DFBRectangle& r = LITE_BOX(outOfRangeLabel)->rect;
    UI_LOG_DEBUG("[%s][%d]:x:%d, y:%d, w:%d, h:%d", r.x, r.y, r.w, r.h);
}

void showFeedback(int kind)
{
    UI_LOG_DEBUG("[%s][%d]:Entering,type = %d\n", kind);
    // The old time-out goes first, so the 5 s count from the latest command: commands at 0 s and 3
    // s close the overlay at 8 s, not at 5 s.
    cancelDismiss();
    if (kind < 0 || kind >= KIND_COUNT || feedbackImage == nullptr || outOfRangeLabel == nullptr) {
        return;
    }
    const KindLook& look = kKinds[kind];
    // Of the kinds, only panic has a US picture: kPanic there, kDiamond elsewhere.
    vek_lite_load_image(feedbackImage, look.usPicture != nullptr && usRegion() ? look.usPicture : look.picture);
    utilSetLiteBoxPosition(LITE_BOX(feedbackImage), 0, look.y);
    if (look.withText) {
        vek_setup_label_by_tag_width(outOfRangeLabel, kOutOfRangeTag, kLabelWidth);
        logLabelBox();
        lite_set_box_visible(LITE_BOX(outOfRangeLabel), 1);
    } else {
        lite_set_box_visible(LITE_BOX(outOfRangeLabel), 0);
    }
    if (window != nullptr) {
        lite_draw_box(window->box, nullptr, DFB_TRUE);
    }
    lite_enqueue_window_timeout(kDismissMs, dismiss_handler, 0, &dismiss_id);
}

// The command the vehicle reports: out of range unless it acknowledged it,
// else the first of its command bits; -1 for none.
int commandKind()
{
    if (!isAcknowledgeOfHardkey()) {
        return KIND_OUT_OF_RANGE;
    }
    const uint8_t commands = vehicleImageByte(kCommandByte);
    // The lowest set bit wins: 0x06 has bits 1 and 2 and gives KIND_LOCKED, while 0x10 has none of
    // bits 0 to 3 and gives -1.
    for (int kind = KIND_UNLOCKED; kind <= KIND_PANIC; ++kind) {
        if ((commands & (1u << kind)) != 0) {
            return kind;
        }
    }
    return -1;
}

void handle_feedback()
{
    UI_LOG_DEBUG("[%s][%d]:Entering %s\n", "handle_feedback");
    // In soft suspend the state handler gets a short press before the picture is drawn.
    if (statehandler_get_state() == STATEHANDLER_SOFT_SUSPEND) {
        statehandlerShortpress();
    }
    const int kind = commandKind();
    // With no command bit set, the picture on show and its running time-out stay as they are.
    if (kind >= 0) {
        showFeedback(kind);
    }
    UI_LOG_DEBUG("[%s][%d]:Enters, before renew");
    renewInactivityTimer();
}

void buildWidgets(activity_t* activity)
{
    LiteBox* box = activity->window->box;
    backgroundImage = vek_lite_new_image(box, kBackgroundBox, kBackground);
    lite_new_image(box, &kFeedbackBox, nullptr, &feedbackImage);
    lite_new_label(box, &kLabelBox, nullptr, kDefaultFontSize, &outOfRangeLabel);
    if (outOfRangeLabel != nullptr) {
        vek_setup_label_by_tag_width(outOfRangeLabel, kOutOfRangeTag, kLabelWidth);
        lite_set_label_color(outOfRangeLabel, &Colors[PALETTE_WHITE]);
        lite_set_box_visible(LITE_BOX(outOfRangeLabel), 0);
        logLabelBox();
    }
}

int onCreate(int, activity_t* activity)
{
    return pageCreate(&page, activity, buildWidgets);
}

void onStart(activity_t*)
{
    handle_feedback();
    renewInactivityTimer();
    // After handle_feedback, so the dump names the picture just loaded.
    feedbackDumpContent();
}

// The vehicle's command has been shown.
void onStop(activity_t*)
{
    get_statehandler()->feedbackFlag.store(0);
}

int onEvent(int id, void*)
{
    switch (id) {
    case kEventDismiss:
        // Cancelled first, so that the time-out cannot fire later for an overlay already closed.
        cancelDismiss();
        stopFeedbackActivity(0);
        break;
    case kEventCancelDismiss:
        // The overlay stays open without a time-out until the next command arms one.
        cancelDismiss();
        break;
    case kEventRefresh:
        handle_feedback();
        break;
    default:
        break;
    }
    return 0;
}

}  // namespace

int initFeedbackAct(activity_t* activity)
{
    const int result = pageInit(activity, prepareFeedbackActivity,
                                {onCreate, nullptr, onStart, onStop, nullptr, onEvent});
    // Read after pageInit; showFeedback draws through this copy.
    window = activity->window;
    return result;
}

int dismiss_handler(int)
{
    stopFeedbackActivity(0);
    return 0;
}

void feedbackDumpContent(void)
{
    const PageDumpLock dumping = pageDumpStart(PAGE_DUMP_OVERLAY_ONLY);
    pageDumpImage(&page, feedbackImage);
    pageDumpImage(&page, backgroundImage);
    pageDumpLabel(&page, outOfRangeLabel);
}
