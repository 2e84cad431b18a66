// The parking pop-ups: the vehicle names a message by a text id (image byte
// 392); the text relation table turns the id into two texts (by tags made
// from the id), a warning triangle, a picture, a waiting animation or one
// button, laid out by the texts' heights in a scrolling list when they do
// not fit. The showing state hears the row's button type when the pop-up
// is built and again when its button is pressed. UI thread, except the
// waiting animation's thread, which only switches its own frames.
#pragma once

#include "activity.h"
#include "simple_list.h"

#include <lite/image.h>
#include <lite/label.h>
#include <lite/text_button.h>

#include <stddef.h>
#include <stdint.h>

enum RcpButtonType : int32_t {
    RCP_BUTTON_NONE = 0,
    RCP_BUTTON_OK = 1,
    RCP_BUTTON_CANCEL = 2,
    RCP_BUTTON_ACTIVATE = 3,
    RCP_BUTTON_WAITING = 4,
    RCP_BUTTON_CANCEL_STOP = 5,
};

enum RcpTriangle : int32_t {
    RCP_TRIANGLE_NONE = 0,
    RCP_TRIANGLE_WHITE = 1,
    RCP_TRIANGLE_YELLOW = 2,
    RCP_TRIANGLE_OUT_OF_RANGE = 3,
};

constexpr size_t RCP_TEXT_PARTS_SIZE = 21;

typedef struct RcpTextRelation {
    uint32_t textId;
    int32_t buttonType;
    // 1 would show the spare full-screen box; 0 in every row.
    int32_t pictureBox;
    int32_t order;
    int32_t triangle;
    int32_t primaryLines;
    // 0: no secondary text.
    int32_t secondaryLines;
    // The picture's path; null for none.
    const char* image;
    char parts[RCP_TEXT_PARTS_SIZE];
} RcpTextRelation;

constexpr int RCP_TEXT_RELATION_COUNT = 59;
constexpr int RCP_DONUT_FRAME_COUNT = 14;

// The last row of the id, or null.
const RcpTextRelation* findRcpTextRelation(uint32_t id);
// The id of row index (0 to 58); 0 outside.
uint32_t rcpTextRelationGetID(int index);
// 1 when the id's row has an OK or stopping CANCEL button; 0 otherwise and
// for an id without a row.
int checkNeedToSetConfirmationBit(uint32_t id);

// The tags of a text id: its low eight bits as the characters 0 and 1 in
// two groups of four after the parking texts' prefix (ids above 256 give
// eight zeros), and the same with "_S" for the secondary text.
constexpr size_t RCP_TAG_SIZE = 32;
void rcpTextTags(uint32_t id, char* primary, char* secondary);

// The three-digit picture number of a vehicle type (1 for unknown types),
// and the picture path of a family for the vehicle type of the info
// manager: family "vehicle_large_%03d.png" and the like.
int rcpVehicleNumber(uint32_t vehicleType);
void rcpVehiclePicturePath(const char* family, char* out, size_t size);

typedef void (*RcpPopupCallback)(int buttonType);

typedef struct RcpPopupView {
    uint32_t currentId;
    LiteImage* background;
    LiteImage* triangle;
    LiteTextButton* button;
    int32_t buttonType;
    LiteImage* donuts[RCP_DONUT_FRAME_COUNT];
    LiteBox* spareBox;
    LiteLabel* primary;
    LiteLabel* secondary;
    LiteImage* image;
    LiteImage* vehicle;
    RcpPopupCallback close;
    RcpPopupCallback click;
    RcpPopupCallback pendingClose;
} RcpPopupView;

extern RcpPopupView* rcpPopupViewRef;
extern simpleList_t* rcpOverlayList;

// Builds the view and its list once, in the detail page's window.
void rcpLoadPopupWindow(activity_t* activity);
// Shows the pop-up of a text id; id 0 closes it. The same id again does
// nothing unless force is set.
void rcpPopupViewSetup(uint32_t id, RcpPopupCallback type, RcpPopupCallback click, RcpPopupCallback close,
                       int force);
// State 2's variant: id 0 shows row 0, no dump lines.
void rcpState2PopupViewSetup(uint32_t id, RcpPopupCallback type, RcpPopupCallback click, RcpPopupCallback close,
                             int force);
void disablePopup(void);
// The pop-up button's pressed face back to normal.
void resume_button_state(void);
// The detail page's window lost its widgets (the list of built pages evicted
// the page): the view is built anew on the next appearance.
void rcpPopupViewForget(void);
