// The warnings about the key's own battery, low charge and too hot: one
// overlay built from what each warning gives. In its window, in this order:
// the overlay background over the whole screen, the warning's picture at the
// top, a title and a grey message, both 200 pixels wide, and OK at the
// bottom. It is registered with the info manager only while it shows:
// onStart marks it shown (where the warning keeps such a mark), registers,
// sets the texts and dumps; onStop undoes that in reverse order; the UI's
// "clear pressed" event puts OK back.
//
//     WarningOverlay overlay = {"batterylow", &page, kPicture, kPictureBox, kOkBox, kOk,
//                               WARNING_DUMP_PICTURE_ONLY, setBatteryLowShown, setTexts};
//     int initBatteryLowAct(activity_t* a) { return warningOverlayInit<overlay>(a, prepareBatteryLowActivity); }
#pragma once

#include "activity.h"
#include "overlay_parts.h"
#include "page_base.h"

#include <lite/image.h>
#include <lite/label.h>
#include <lite/text_button.h>
#include <lite/window.h>

#include <stdint.h>

// The texts' left edge and width.
constexpr int kWarningTextX = 20;
constexpr int kWarningTextWidth = 200;

// Whose lines the dump has between the picture's and the texts': none, or
// OK's picture and caption.
enum WarningDump {
    WARNING_DUMP_PICTURE_ONLY,
    WARNING_DUMP_WITH_OK,
};

struct WarningOverlay {
    // The lifecycle's debug lines: "<name> onCreate" and the like.
    const char* name;
    PageBase* page;
    const char* picture;
    DFBRectangle pictureBox;
    DFBRectangle okBox;
    OverlayButtonLook ok;
    WarningDump dumpLines;
    // The info manager's mark that the warning shows; null for none.
    void (*markShown)(uint8_t shown);
    // The texts on a start; takes the page mutex itself.
    void (*setTexts)();

    // The activity's window and the widgets.
    LiteWindow* window = nullptr;
    LiteImage* pictureImage = nullptr;
    LiteLabel* title = nullptr;
    LiteLabel* message = nullptr;
    LiteTextButton* okButton = nullptr;
};

// The lifecycle's steps, for warningOverlayInit.
void warningBuild(WarningOverlay* overlay, activity_t* activity);
int warningCreate(WarningOverlay* overlay, activity_t* activity, void (*build)(activity_t* activity));
void warningStart(WarningOverlay* overlay, activity_t* activity);
void warningStop(WarningOverlay* overlay);

// The title's and the message's tags, 200 wide, the message grey.
void warningSetLabels(WarningOverlay* overlay, const char* titleTag, const char* messageTag);
// Redraws the whole window.
void warningRedraw(const WarningOverlay* overlay);
// The content dump (no status bar): the picture's name, OK's picture and
// caption when asked, the title's and the message's string ids.
void warningDump(const WarningOverlay* overlay);

// The body of the warning's init function: prepares the activity, sets its
// callbacks to the overlay's lifecycle and keeps its window.
template <WarningOverlay& overlay>
int warningOverlayInit(activity_t* activity, int (*prepare)(activity_t* activity))
{
    PageCallbacks callbacks;
    callbacks.onCreate = [](int, activity_t* a) {
        return warningCreate(&overlay, a, [](activity_t* b) { warningBuild(&overlay, b); });
    };
    callbacks.onStart = [](activity_t* a) { warningStart(&overlay, a); };
    callbacks.onStop = [](activity_t*) { warningStop(&overlay); };
    callbacks.onEvent = [](int id, void*) { return overlayClearPressed(id, {overlay.okButton}); };
    const int result = pageInit(activity, prepare, callbacks);
    overlay.window = activity->window;
    return result;
}
