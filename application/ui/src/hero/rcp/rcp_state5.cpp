// The parking movement screen: the car between its arrows, the move codes and the stop.
#include "rcp_state5.h"

#include "mutex_lock.h"
#include "rcp_states.h"
#include "widget_ops.h"

#include "box_geometry.h"
#include "devctrl.h"
#include "lang_widgets.h"
#include "page_slots.h"
#include "pages.h"
#include "picture_path.h"
#include "qas_message.h"
#include "rcp_popup.h"
#include "state.h"
#include "ui_log.h"
#include "vehicle_image.h"
#include "widget_state.h"

#include <lite/box.h>
#include <lite/button.h>
#include <lite/event_loop.h>
#include <lite/window.h>

#include <pthread.h>
#include <stdio.h>

namespace {

// The ST_CONN value in which this screen is in charge. With it state5Handle() reads the signals,
// and rcpOnCarStop() may follow its stop with a second one; another value leads out of the screen.
constexpr int kOwnStConn = 6;
constexpr uint8_t kForwardCode = 0x22;
constexpr uint8_t kBackwardCode = 0x24;
constexpr uint8_t kStopCode = 0x20;
// This is the stop code with the confirmation bit added: 0x20 | 0x10 = 0x30. Clearing the bit in
// clickCallback() therefore leaves a plain stop, 0x20.
constexpr uint8_t kConfirmationCode = 0x30;
constexpr uint8_t kConfirmationBit = 0x10;
constexpr uint8_t kLeaveConfirmCode = 0x10;
constexpr uint8_t kLeaveCode = 0;
constexpr int kMoveButtonMarker = 12345;

constexpr int kCarX = 65;
// Screen y grows downwards, so the car is drawn 40 pixels higher for forward (59) and 40 lower for
// backward (139).
constexpr int kCarRestY = 99;
constexpr int kCarForwardY = 59;
constexpr int kCarBackwardY = 139;
// The arrows' own areas: a finger beyond them while dragging back towards
// the car ends the move.
constexpr int kForwardArrowBottom = 110;
// The backward button begins at y 245, so the test y > 244 in rcpOnCarMove() means that the finger
// has reached its rows.
constexpr int kBackwardArrowTop = 244;

constexpr int kSlotByte = 389;
constexpr int kSymbolByte = 390;

constexpr auto kBackground = picturePath("rcp_state5_background.png");
constexpr auto kFrontYellow = picturePath("rcp_state5_triangle_yellow_front.png");
constexpr auto kFrontWhite = picturePath("rcp_state5_triangle_white_front.png");
constexpr auto kRearYellow = picturePath("rcp_state5_triangle_yellow_rear.png");
constexpr auto kRearWhite = picturePath("rcp_state5_triangle_white_rear.png");

// A disabled entry keeps its picture and its button on the screen, but the button takes no press;
// a hidden one loses both. SymbolRow uses -1 beside these values, so they must stay at zero or
// above.
enum Display { kShownEnabled = 0, kShownDisabled = 1, kHidden = 2 };
// These are indexes into State5View::table, whose size of 4 must grow with them. state5Enter()
// fills each slot by name.
enum Entry { kForwardEntry = 0, kBackwardEntry = 1, kFrontTriangleEntry = 2, kRearTriangleEntry = 3 };

// Ties a picture to the button lying over it, so that both follow one display value. Changing
// display has no effect on the screen until applyEntry() or applyTable() runs.
struct ButtonEntry {
    LiteImage* image;
    LiteButton* button;
    int display;
};

// The one set of widgets and move flags, kept across visits to the screen. The mutex guards the
// car's placing and most latch changes; it is an ordinary, non-recursive one, so a function that
// locks it must not be called with it held.
struct State5View {
    activity_t* activity;
    // 0 after state5Init() has made new widgets: the table then still points at older ones, and
    // the next state5Enter() refills it.
    uint8_t tableBuilt;
    pthread_mutex_t mutex;
    LiteImage* background;
    LiteImage* slot;
    LiteImage* slotTooSmall;
    LiteImage* forwardArrow;
    LiteImage* backwardArrow;
    LiteImage* cover;
    LiteImage* forwardDrive;
    LiteImage* backwardDrive;
    LiteImage* frontTriangle;
    LiteImage* rearTriangle;
    LiteImage* frontBarrier;
    LiteImage* rearBarrier;
    LiteImage* car;
    LiteButton* frontTriangleButton;
    LiteButton* rearTriangleButton;
    LiteButton* forwardButton;
    LiteButton* backwardButton;
    LiteButton* slider;
    ButtonEntry table[4];
    // Whether the last symbol read for the front allows driving that way; only symbol 4 sets it to
    // 1.
    uint8_t forwardEnable;
    uint8_t backwardEnable;
    // Set when the move code for this direction is issued and cleared when the move ends. While it
    // is set, further presses and drag steps send no second code.
    uint8_t forwardLatch;
    uint8_t backwardLatch;
    // Tells on which arrow the finger went down, not that a code was sent: rcpMoveButtonPressed()
    // sets it even when pressMove() refuses the move.
    uint8_t forwardMoving;
    uint8_t backwardMoving;
    // The last button code this screen set, including the confirmation bit while a pop-up waits
    // for its answer. rcpOnCarStop() and the pop-up callbacks decide from it what still has to be
    // sent.
    uint8_t rcpButtonStatus;
    // The y of the previous drag step, from which dragTowards() tells whether the finger is coming
    // back towards the car.
    int32_t lastTouchY;
    int carY;
    // A second touch went down during a move: none starts before the lift.
    uint8_t heldUntilLift;
};

// Everything starts at zero or null except the mutex, which needs its initializer, and the car,
// whose rest position is not 0.
State5View view = [] {
    State5View v{};
    v.mutex = PTHREAD_MUTEX_INITIALIZER;
    v.carY = kCarRestY;
    return v;
}();

// Withdrawn by the vehicle during a move, back to 1 by the dead-man stop.
int forwardAllowed = 1;
int backwardAllowed = 1;

// --- Widgets ---------------------------------------------------------------------

void setButton(LiteButton* button, bool visible, bool enabled)
{
    // newButton() gives null when a button can't be made, so the button helpers accept null and do
    // nothing.
    if (button != nullptr) {
        lite_set_box_visible(LITE_BOX(button), visible ? 1 : 0);
        lite_enable_button(button, enabled ? 1 : 0);
    }
}

// A missing button or a failed query counts as not pressed, so an unreadable button can't start a
// move.
bool pressed(LiteButton* button)
{
    int on = 0;
    return button != nullptr && lite_get_button_pressed(button, &on) == DFB_OK && on != 0;
}

void release(LiteButton* button)
{
    if (button != nullptr) {
        lite_set_button_state(button, LITE_BS_NORMAL);
    }
}

void applyEntry(const ButtonEntry& entry)
{
    setVisible(entry.image, entry.display != kHidden);
    setButton(entry.button, entry.display != kHidden, entry.display == kShownEnabled);
}

void applyTable()
{
    for (const ButtonEntry& entry : view.table) {
        applyEntry(entry);
    }
}

void hideDriveArrows()
{
    setVisible(view.forwardDrive, false);
    setVisible(view.backwardDrive, false);
}

// state5Exit() sets the activity to null, so late calls after the screen has gone draw nothing.
void redrawScreen()
{
    if (view.activity != nullptr && view.activity->window != nullptr) {
        lite_draw_box(view.activity->window->box, nullptr, DFB_TRUE);
    }
}

// Moves the car to y and redraws; the caller holds the mutex.
void placeCar(int y)
{
    // The position is recorded even without a picture, because rcpOnCarMove() compares carY before
    // and after a step to decide whether to redraw.
    view.carY = y;
    if (view.car != nullptr) {
        utilSetLiteBoxPosition(LITE_BOX(view.car), kCarX, y);
    }
}

// The callers of this have let go of the mutex first, so the drawing does not hold up others
// waiting for the view.
void refreshCar()
{
    redrawScreen();
}

void sendCode(uint8_t code)
{
    rcp_button(code);
}

void dumpLine(const char* value)
{
    log_info(LOG_MODULE_VEK_UI, "Hero51_state5: %s", value);
}

void dumpImage(LiteImage* image)
{
    if (image != nullptr && LITE_BOX(image)->is_visible) {
        dumpLine(lite_get_image_name(image));
    }
}

// The shown pictures, the car with its y, and the move buttons' states.
void dumpWidgets()
{
    for (LiteImage* image : {view.background, view.slot, view.slotTooSmall, view.forwardArrow, view.backwardArrow,
                             view.forwardDrive, view.backwardDrive, view.frontBarrier, view.rearBarrier,
                             view.frontTriangle, view.rearTriangle}) {
        dumpImage(image);
    }
    // The car is left out of the loop above because its line also carries its y.
    if (view.car != nullptr && LITE_BOX(view.car)->is_visible) {
        char line[96];
        snprintf(line, sizeof line, "%s y:%d", lite_get_image_name(view.car), view.carY);
        dumpLine(line);
    }
    char line[64];
    getButtonEnable(view.forwardButton, "forwardButton", line, sizeof line);
    dumpLine(line);
    getButtonEnable(view.backwardButton, "backwardButton", line, sizeof line);
    dumpLine(line);
}

// Pictures start hidden; state5Enter() and signalUpdate() show the ones that are needed, so
// building the page shows nothing early.
LiteImage* newImage(LiteBox* parent, const DFBRectangle& rect, const char* path)
{
    LiteImage* image = vek_lite_new_image(parent, rect, path);
    setVisible(image, false);
    return image;
}

// The button is made without a picture of its own: it is a touch area over a separate image. It
// stays invisible until setButton() shows it.
LiteButton* newButton(LiteBox* parent, const DFBRectangle& rect, LiteButtonPressFunc onClick)
{
    LiteButton* button = nullptr;
    if (lite_new_button(parent, &rect, nullptr, &button) != DFB_OK) {
        return nullptr;
    }
    lite_on_button_press(button, onClick, nullptr);
    lite_set_box_visible(LITE_BOX(button), 0);
    return button;
}

// --- The car ---------------------------------------------------------------------

// No move latched or under way, both directions allowed: the state at rest.
void clearMoves()
{
    view.forwardLatch = 0;
    view.backwardLatch = 0;
    view.forwardMoving = 0;
    view.backwardMoving = 0;
    forwardAllowed = 1;
    backwardAllowed = 1;
}

// Puts the car and the move flags back to rest on the screen only: no stop code is sent here, so a
// caller that needs one sends it itself. It takes the mutex, so the caller must not hold it.
void resetCar()
{
    {
        const MutexLock locked(&view.mutex);
        view.lastTouchY = 0;
        placeCar(kCarRestY);
        clearMoves();
        hideDriveArrows();
    }
    UI_LOG_DEBUG("[%s][%d]:Enter, reset to original position");
    refreshCar();
}

// --- The vehicle's signals ---------------------------------------------------------

int slotSignal() { return vehicleImageByte(kSlotByte) >> 4; }
// One byte holds both symbols, the front in the low four bits and the rear in the high four. 0x64
// gives front 4 (driving allowed) and rear 6 (yellow triangle).
int frontSymbol() { return vehicleImageByte(kSymbolByte) & 0xF; }
int rearSymbol() { return vehicleImageByte(kSymbolByte) >> 4; }

// What a symbol value does to its side of the screen.
struct SymbolRow {
    int value;
    // Goes straight into the side's enable flag, which pressMove() and dropWithdrawnMove() check.
    uint8_t enable;
    // The arrow's display state, or -1 to leave it hidden.
    int arrow;
    // Asks for a stop code if the side was enabled and its move latched when this symbol arrived.
    bool stopIfMoving;
    bool barrier;
    // An index into Side::triangles, so the values of Triangle must match the order of the
    // pictures there.
    int triangle;
};

enum Triangle { kNoTriangle = -1, kYellow = 0, kWhite = 1 };

// Only symbol 4 enables driving. Symbol 2 keeps the arrow in view with a dead button, 5 shows the
// barrier, and 6 and 7 show a triangle that can be tapped to bring the message back.
constexpr SymbolRow kSymbolRows[] = {
    {4, 1, kShownEnabled, false, false, kNoTriangle},
    {1, 0, -1, true, false, kNoTriangle},
    {2, 0, kShownDisabled, true, false, kNoTriangle},
    {5, 0, -1, true, true, kNoTriangle},
    {6, 0, -1, true, false, kYellow},
    {7, 0, -1, true, false, kWhite},
};
// Stands for values without a row, such as 0 or 3: the direction is disabled and nothing is shown
// on that side. Its own value of -1 can't come out of four bits.
constexpr SymbolRow kOtherSymbol = {-1, 0, -1, false, false, kNoTriangle};

// Lets applySymbol() serve front and rear alike. The struct is passed by value, but its references
// write through to the view and to the allowed flags.
struct Side {
    uint8_t& enable;
    uint8_t& latch;
    int& allowed;
    LiteImage* drive;
    LiteImage* barrier;
    LiteImage* triangle;
    int arrowEntry;
    int triangleEntry;
    // The triangle's pictures, yellow and white.
    const char* triangles[2];
    const char* changeLog;
};

// The result refers to a constant row that lives as long as the program, so callers may keep the
// reference.
const SymbolRow& symbolRow(int value)
{
    for (const SymbolRow& row : kSymbolRows) {
        if (row.value == value) {
            return row;
        }
    }
    UI_LOG_DEBUG("[%s][%d]:Wrong sensor value");
    return kOtherSymbol;
}

// The side's barrier, arrow and triangle start hidden; the symbol's row
// shows what it shows.
void applySymbol(Side side, int value)
{
    setVisible(side.barrier, false);
    view.table[side.arrowEntry].display = kHidden;
    view.table[side.triangleEntry].display = kHidden;
    const SymbolRow& row = symbolRow(value);
    // Read before the flag is overwritten below, so the stop goes out only on the change from
    // allowed to not allowed. The same symbol coming again finds 0 here and sends nothing.
    const uint8_t enabledBefore = side.enable;
    // Example: the front goes from 4 to 5 while forward is latched. 0x20 is sent, forwardAllowed
    // becomes 0, the drive arrow and the arrow are hidden, and the barrier appears.
    if (row.stopIfMoving && enabledBefore != 0 && side.latch != 0) {
        UI_LOG_DEBUG(side.changeLog);
        sendCode(kStopCode);
        // Stays 0 until clearMoves() or rcpOnCarStop() sets it back to 1. Until then pressMove()
        // refuses this direction and dragTowards() puts the car back to rest.
        side.allowed = 0;
    }
    side.enable = row.enable;
    // The drive arrow is only ever hidden here; showing it is left to pressMove() and carTo(),
    // once a move is running.
    if (row.enable == 0) {
        setVisible(side.drive, false);
    }
    if (row.arrow >= 0) {
        view.table[side.arrowEntry].display = row.arrow;
    }
    if (row.barrier) {
        setVisible(side.barrier, true);
    }
    if (row.triangle != kNoTriangle) {
        // Both colours share one image widget, so the right picture is loaded before applyTable()
        // makes it visible together with its button.
        vek_lite_load_image(side.triangle, side.triangles[row.triangle]);
        view.table[side.triangleEntry].display = kShownEnabled;
    }
}

void typeCallback(int buttonType);
void clickCallback(int buttonType);
void closeCallback(int buttonType);

// When the vehicle no longer allows a direction, a move of it ends.
// One direction of travel whose permission may be withdrawn under a held
// or latched move.
struct Withdrawable {
    // A copy, taken after applySymbol() has set the new value, while latch and moving are
    // references, so that clearing them reaches the view.
    uint8_t enable;
    uint8_t& latch;
    uint8_t& moving;
    LiteButton* button;
    const char* direction;
};

void dropWithdrawnMove(const Withdrawable& side)
{
    if (side.enable == 1) {
        return;
    }
    if (side.latch != 0) {
        side.latch = 0;
        // The latch alone doesn't tell how the car was moved; the car is put back here only when
        // the slider is held. resetCar() also clears the moving flags, so the next block is then
        // skipped.
        if (pressed(view.slider)) {
            UI_LOG_DEBUG("[%s][%d]:Going to reset the car slider, car not move %s", side.direction);
            resetCar();
        }
    }
    // The finger went down on this side's arrow: besides the car, the arrow button must return to
    // its normal face.
    if (side.moving != 0) {
        resetCar();
        release(side.button);
        UI_LOG_DEBUG("[%s][%d]:Going to reset the car slider");
        side.moving = 0;
    }
}

void dropWithdrawnMoves()
{
    dropWithdrawnMove({view.forwardEnable, view.forwardLatch, view.forwardMoving, view.forwardButton, "forward"});
    dropWithdrawnMove({view.backwardEnable, view.backwardLatch, view.backwardMoving, view.backwardButton, "backward"});
}

// Brings the whole screen in line with the vehicle's current bytes. It can run on every signal, as
// it works from the present values and the pop-up call ignores an id that is already showing.
void signalUpdate()
{
    const int slot = slotSignal();
    const int front = frontSymbol();
    const int rear = rearSymbol();
    UI_LOG_DEBUG("[%s][%d]:rcpPksptFs:%d, rcpSymFs:%d, rcpSymRs:%d, slider:%d, upButtonState:%d, downButtonState:%d",
                 slot, front, rear, pressed(view.slider) ? 1 : 0, pressed(view.forwardButton) ? 1 : 0,
                 pressed(view.backwardButton) ? 1 : 0);
    // Slot value 2 shows the parking slot, 3 shows that it is too small, and other values show
    // neither.
    setVisible(view.slot, slot == 2);
    setVisible(view.slotTooSmall, slot == 3);

    // The full-screen background picture is up while the two sides are rewritten and comes off
    // only after the table has been applied.
    setVisible(view.cover, true);
    applySymbol(Side{view.backwardEnable, view.backwardLatch, backwardAllowed, view.backwardDrive, view.rearBarrier,
                     view.rearTriangle, kBackwardEntry, kRearTriangleEntry, {kRearYellow, kRearWhite},
                     "[%s][%d]:rcpSymRs: From 0x04 to !0x04"},
                rear);
    applySymbol(Side{view.forwardEnable, view.forwardLatch, forwardAllowed, view.forwardDrive, view.frontBarrier,
                     view.frontTriangle, kForwardEntry, kFrontTriangleEntry, {kFrontYellow, kFrontWhite},
                     "[%s][%d]:rcpSymFs: From 0x04 to !0x04"},
                front);
    // applySymbol() only notes the display values of arrows and triangles; this call, after both
    // sides, carries them to the widgets.
    applyTable();
    setVisible(view.cover, false);

    const uint32_t textId = rcpTextId();
    if (textId == 0) {
        rcpPopupViewSetup(0, nullptr, nullptr, nullptr, 0);
    } else {
        rcpPopupViewSetup(textId, typeCallback, clickCallback, closeCallback, 0);
    }
    // Must follow both applySymbol() calls, since it judges by the enable flags they have just
    // set.
    dropWithdrawnMoves();
    redrawScreen();
}

// --- Pop-up callbacks --------------------------------------------------------------

bool needsConfirmation(int type)
{
    return type == RCP_BUTTON_OK || type == RCP_BUTTON_CANCEL_STOP;
}

// Runs when a pop-up is built and ends any move beneath it: a code goes out, the screen's buttons
// are disabled and the car returns to rest.
void typeCallback(int buttonType)
{
    hideDriveArrows();
    if (needsConfirmation(buttonType)) {
        // With the bit already set the confirmation is pending and isn't sent again. Example: a
        // message with an OK button during a forward move finds 0x22, whose bit is clear, so 0x30
        // is sent.
        if ((view.rcpButtonStatus & kConfirmationBit) == 0) {
            view.rcpButtonStatus = kConfirmationCode;
            sendCode(view.rcpButtonStatus);
        }
    } else {
        view.rcpButtonStatus = kStopCode;
        sendCode(view.rcpButtonStatus);
    }
    // No touch area may start a move under the pop-up; closeCallback() gives the buttons back.
    for (LiteButton* button : {view.forwardButton, view.backwardButton, view.frontTriangleButton,
                               view.rearTriangleButton, view.slider}) {
        release(button);
        if (button != nullptr) {
            lite_enable_button(button, 0);
        }
    }
    resetCar();
}

void clickCallback(int buttonType)
{
    if (!needsConfirmation(buttonType)) {
        return;
    }
    // The first press turns 0x30 into 0x20 and sends it; a second press finds the bit clear and
    // sends nothing.
    if ((view.rcpButtonStatus & kConfirmationBit) != 0) {
        view.rcpButtonStatus &= static_cast<uint8_t>(~kConfirmationBit);
        sendCode(view.rcpButtonStatus);
    } else {
        UI_LOG_DEBUG("[%s][%d]:None confirmation is already been sent.");
    }
}

// The table has kept the latest display values, so the arrows and triangles return as the vehicle
// allows now, not as they were when the pop-up opened. The slider isn't in the table and is
// enabled separately.
void closeCallback(int)
{
    applyTable();
    if (view.slider != nullptr) {
        lite_enable_button(view.slider, 1);
    }
}

// Forced, because the message usually has the same id as the one last shown, and without force the
// same id does nothing.
void onTriangle(LiteButton*, void*)
{
    rcpPopupViewSetup(rcpTextId(), typeCallback, clickCallback, closeCallback, 1);
}

// The arrows' own callback only ends a move. Moves start in rcpMoveButtonPressed(), which reads
// the pressed state instead.
void onMoveButtonClick(LiteButton*, void*)
{
    rcpOnCarStop();
}

// Needed only because a button takes a callback; the slider is read through pressed().
void onSliderClick(LiteButton*, void*) {}

// --- Operations ----------------------------------------------------------------------

void state5Init(activity_t* activity)
{
    char car[128];
    rcpVehiclePicturePath("rcp_state5_vehicle_%03d.png", car, sizeof car);
    UI_LOG_DEBUG("[%s][%d]:Enter, vehicle type:%d", static_cast<int>(vehicleType()));
    // Without a window there is nothing to put the widgets in; the view is left as it was.
    if (activity == nullptr || activity->window == nullptr) {
        return;
    }
    LiteBox* parent = activity->window->box;
    const MutexLock locked(&view.mutex);
    view.background = newImage(parent, {0, 0, 240, 320}, kBackground);
    view.forwardArrow = newImage(parent, {0, 0, 240, 160}, picturePath("rcp_state5_arrow_front.png"));
    view.backwardArrow = newImage(parent, {0, 160, 240, 160}, picturePath("rcp_state5_arrow_back.png"));
    view.forwardDrive = newImage(parent, {0, 0, 240, 160}, picturePath("rcp_state5_arrow_front_drive.png"));
    view.backwardDrive = newImage(parent, {0, 160, 240, 160}, picturePath("rcp_state5_arrow_back_drive.png"));
    // The slot over the forward arrow, in front of the car.
    view.slot = newImage(parent, {0, 0, 240, 65}, picturePath("rcp_state5_parking_slot.png"));
    view.slotTooSmall = newImage(parent, {0, 0, 240, 65}, picturePath("rcp_state5_parking_too_small.png"));
    view.frontBarrier = newImage(parent, {0, 72, 240, 50}, picturePath("rcp_state5_barrier_front.png"));
    view.rearBarrier = newImage(parent, {0, 230, 240, 50}, picturePath("rcp_state5_barrier_rear.png"));
    view.car = newImage(parent, {kCarX, kCarRestY, 110, 150}, car);
    view.frontTriangle = newImage(parent, {88, 60, 64, 44}, kFrontWhite);
    view.rearTriangle = newImage(parent, {88, 217, 64, 64}, kRearWhite);
    view.cover = newImage(parent, {0, 0, 240, 320}, kBackground);
    // The buttons over the pictures, the triangles' over the move buttons.
    view.forwardButton = newButton(parent, {0, 0, 240, 110}, onMoveButtonClick);
    view.backwardButton = newButton(parent, {0, 245, 240, 75}, onMoveButtonClick);
    view.slider = newButton(parent, {0, 115, 240, 125}, onSliderClick);
    view.frontTriangleButton = newButton(parent, {88, 60, 64, 44}, onTriangle);
    view.rearTriangleButton = newButton(parent, {88, 217, 64, 64}, onTriangle);
    for (LiteButton* move : {view.forwardButton, view.backwardButton}) {
        if (move != nullptr) {
            LITE_BOX(move)->marker = kMoveButtonMarker;
        }
    }
    // Off until state5Enter() turns it on, as the page is built before the screen is in use.
    if (view.slider != nullptr) {
        lite_enable_button(view.slider, 0);
    }
    // The widgets are new, so the table must be filled again on the next entry.
    view.tableBuilt = 0;
}

void state5Enter(activity_t* activity)
{
    // Set first: redrawScreen() and rcpMoveButtonPressed() do nothing while it is null.
    view.activity = activity;
    rcp_moves_allow();
    view.heldUntilLift = 0;
    if (view.tableBuilt == 0) {
        view.table[kForwardEntry] = {view.forwardArrow, view.forwardButton, kHidden};
        view.table[kBackwardEntry] = {view.backwardArrow, view.backwardButton, kHidden};
        view.table[kFrontTriangleEntry] = {view.frontTriangle, view.frontTriangleButton, kHidden};
        view.table[kRearTriangleEntry] = {view.rearTriangle, view.rearTriangleButton, kHidden};
        view.tableBuilt = 1;
    }
    setVisible(view.background, true);
    {
        const MutexLock locked(&view.mutex);
        setVisible(view.car, true);
        placeCar(kCarRestY);
    }
    refreshCar();
    setButton(view.slider, true, true);
    release(view.forwardButton);
    release(view.backwardButton);
    // Reads the present signals at once, so the screen is right without waiting for the next
    // change. The table must be filled by now, because applyTable() walks through it.
    signalUpdate();
    dumpWidgets();
}

// The vehicle leaves the movement screen's state, the run ends, or the page
// stops under an overlay while a finger may still hold an arrow: an open
// move is stopped before the screen goes.
void state5Exit(activity_t*)
{
    if (rcp_move_open() != 0) {
        UI_LOG_DEBUG("[%s][%d]:Send stop");
        sendCode(kStopCode);
    }
    disablePopup();
    release(view.forwardButton);
    release(view.backwardButton);
    // With both flags at 0, the first symbols of the next visit are not taken for a withdrawn
    // permission, so no stray stop is sent.
    view.forwardEnable = 0;
    view.backwardEnable = 0;
    clearMoves();
    view.lastTouchY = 0;
    // A confirmation bit left over here would keep typeCallback() from sending the confirmation
    // code on the next visit.
    view.rcpButtonStatus = 0;
    view.activity = nullptr;
    for (LiteImage* image : {view.background, view.slot, view.slotTooSmall, view.forwardArrow, view.backwardArrow,
                             view.cover, view.forwardDrive, view.backwardDrive, view.frontTriangle,
                             view.rearTriangle, view.frontBarrier, view.rearBarrier}) {
        setVisible(image, false);
    }
    // The display values are hidden too, not just the widgets, so a later applyTable() can't bring
    // them back before new symbols arrive.
    for (ButtonEntry& entry : view.table) {
        entry.display = kHidden;
    }
    applyTable();
    setButton(view.slider, false, false);
    const MutexLock locked(&view.mutex);
    setVisible(view.car, false);
}

// Follows ST_CONN: 0 leaves for the main screen, 6 refreshes this one, and any other value hands
// over to the state it names. A non-zero argument is ignored.
int state5Handle(activity_t* activity, int argument)
{
    if (argument != 0) {
        return 0;
    }
    const int st = rcpStConn();
    if (st == 0) {
        state5Exit(activity);
        rcpPopupViewSetup(0, nullptr, nullptr, nullptr, 0);
        // The change to the main screen runs from the event loop with no delay, after this handler
        // has returned.
        lite_enqueue_window_timeout(0, rcpState7ChangeToMain, 0, nullptr);
    } else if (st == kOwnStConn) {
        signalUpdate();
    } else {
        const uint32_t textId = rcpTextId();
        // If the coming message has a button to confirm, the bit is carried into the leaving code.
        // A bit still set by an unanswered pop-up here is carried over as well.
        if (checkNeedToSetConfirmationBit(textId) != 0) {
            view.rcpButtonStatus |= kConfirmationBit;
        }
        UI_LOG_DEBUG("[%s][%d]:Change to next state %d, rcpText:%d, buttonStatus:%d", st, static_cast<int>(textId),
                     view.rcpButtonStatus);
        // Only the confirmation bit survives: status 0x30 leaves with 0x10, status 0x20 with 0.
        // This has to come before the state change, because state5Exit() clears the status.
        sendCode((view.rcpButtonStatus & kConfirmationBit) != 0 ? kLeaveConfirmCode : kLeaveCode);
        RcpStateChange(st, activity);
    }
    dumpWidgets();
    return 0;
}

void state5Back(activity_t*, int)
{
    UI_LOG_DEBUG("[%s][%d]:Ignored");
}

// --- Moves ---------------------------------------------------------------------------

void carTo(int y, LiteImage* shown, LiteImage* hidden)
{
    const MutexLock locked(&view.mutex);
    placeCar(y);
    setVisible(shown, true);
    setVisible(hidden, false);
}

// One side of rcpMoveButtonPressed: the move code once per move, the car
// and the drive arrow.
void pressMove(uint8_t enable, int allowed, uint8_t& latch, uint8_t code, int y, LiteImage* drive, LiteImage* other,
               const char* movingLog, const char* startLog)
{
    // The code goes out with the view free: the send may wait for the link.
    bool starts = false;
    {
        const MutexLock locked(&view.mutex);
        // Any one reason is enough to refuse: the symbol doesn't allow the direction, the vehicle
        // withdrew it during a move, or a second touch has blocked moves until the lift. The car
        // then rests and no code is sent.
        if (enable == 0 || allowed == 0 || view.heldUntilLift != 0) {
            view.forwardLatch = 0;
            view.backwardLatch = 0;
            placeCar(kCarRestY);
            hideDriveArrows();
        } else if (latch != 0) {
            UI_LOG_DEBUG(movingLog);
        } else {
            // The latch is set under the mutex before the code is sent, so a call arriving during
            // the send takes the branch above and doesn't send the code twice.
            latch = 1;
            view.rcpButtonStatus = code;
            starts = true;
        }
    }
    // Reached both by a refused press and by a press whose move is already running; neither sends
    // anything.
    if (!starts) {
        refreshCar();
        return;
    }
    sendCode(code);
    {
        const MutexLock locked(&view.mutex);
        // The car moves on the screen only after the send has returned. For forward that means
        // 0x22 first, then the car at y 59 with the forward drive arrow.
        placeCar(y);
        setVisible(drive, true);
        setVisible(other, false);
    }
    refreshCar();
    UI_LOG_DEBUG(startLog);
}

// Ends a drag that left the move: the car back at rest and the stop.
void restore(uint8_t& latch)
{
    UI_LOG_DEBUG("[%s][%d]:Car restore to origin position");
    // rcpOnCarStop() below clears both latches in any case, and also sends the stop and releases
    // the buttons.
    latch = 0;
    {
        const MutexLock locked(&view.mutex);
        placeCar(kCarRestY);
        hideDriveArrows();
    }
    rcpOnCarStop();
}

bool inBox(LiteButton* button, int x, int y)
{
    if (button == nullptr) {
        return false;
    }
    const DFBRectangle& r = LITE_BOX(button)->rect;
    // The right and bottom edges don't belong to the box: the forward button, 110 high from y 0,
    // holds y 0 to 109.
    return x >= r.x && y >= r.y && x < r.x + r.w && y < r.y + r.h;
}

// A drag towards one end. Returns false when the step ended the move.
struct DragSide {
    // References into the view and the allowed flags, so ending a move in restore() or resetCar()
    // is seen by the rest of the step.
    int& allowed;
    uint8_t& moving;
    uint8_t& latch;
    LiteButton* otherButton;
    uint8_t& otherLatch;
    uint8_t code;
    int carY;
    LiteImage* drive;
    LiteImage* otherDrive;
    const char* needRelease;
    const char* otherMovingLog;
    const char* startLog;
    const char* movingLog;
};

void dragTowards(const DragSide& side, int x, int y, bool inArrow)
{
    // The direction was withdrawn while the finger was down; no new move starts in it until the
    // flag is back at 1.
    if (side.allowed == 0) {
        UI_LOG_DEBUG(side.needRelease);
        resetCar();
        return;
    }
    if (side.moving == 0) {
        // The finger started on the other arrow: that move goes on while the
        // finger stays on it.
        const int contains = pressed(side.otherButton) && inBox(side.otherButton, x, y) ? 1 : 0;
        UI_LOG_DEBUG(side.otherMovingLog, x, y, contains);
        if (contains == 0) {
            restore(side.otherLatch);
        }
        return;
    }
    bool restored = false;
    // The arrow was touched but no code is latched, for instance because pressMove() refused it.
    // Without the slider held, or after a second touch, the step ends in a stop.
    if (side.latch == 0) {
        if (pressed(view.slider) && view.heldUntilLift == 0) {
            UI_LOG_DEBUG(side.startLog);
            side.latch = 1;
            view.rcpButtonStatus = side.code;
            sendCode(side.code);
        } else {
            UI_LOG_DEBUG("[%s][%d]:Slider is not pressed!");
            restore(side.latch);
            restored = true;
        }
    } else {
        UI_LOG_DEBUG(side.movingLog);
        if (pressed(view.slider)) {
            UI_LOG_DEBUG("[%s][%d]:Slider is pressed. bInArrowBox:%d", inArrow ? 1 : 0);
            // Coming back means going up after a backward move and down after a forward one.
            // Example for backward: from y 243 to y 238 is outside the arrow and upwards, so the
            // move ends.
            const bool back = side.code == kBackwardCode ? y < view.lastTouchY : y > view.lastTouchY;
            if (!inArrow && back) {
                restore(side.latch);
                restored = true;
            }
        }
    }
    // After restore() the car is at rest and the stop is sent; carTo() would draw it as moving
    // again.
    if (!restored) {
        carTo(side.carY, side.drive, side.otherDrive);
    }
}

// Filled by position. Enter, exit and init have the same signature, so swapping them would still
// compile.
constexpr RcpStateOps kState5 = {state5Enter, state5Exit, state5Init, state5Handle, state5Back};

}  // namespace

const RcpStateOps* RcpState5Ref = &kState5;

// Returns 1 when an arrow is held, even if pressMove() refused the move, and 0 when none is held
// or the screen isn't active. If both read as pressed, forward wins.
int rcpMoveButtonPressed(void)
{
    const int touched = rcpState5IsCarPressed2();
    UI_LOG_DEBUG("[%s][%d]:Enter, touched: %d", touched);
    if (view.forwardButton == nullptr || view.backwardButton == nullptr || view.activity == nullptr) {
        return 0;
    }
    if (pressed(view.forwardButton)) {
        pressMove(view.forwardEnable, forwardAllowed, view.forwardLatch, kForwardCode, kCarForwardY, view.forwardDrive,
                  view.backwardDrive, "[%s][%d]:Car is moving forward", "[%s][%d]:Move car forward");
        // Set whatever pressMove() decided, because dragTowards() uses it to know on which arrow
        // the finger began.
        view.forwardMoving = 1;
        view.backwardMoving = 0;
        return 1;
    }
    if (pressed(view.backwardButton)) {
        pressMove(view.backwardEnable, backwardAllowed, view.backwardLatch, kBackwardCode, kCarBackwardY,
                  view.backwardDrive, view.forwardDrive, "[%s][%d]:Car is moving backward",
                  "[%s][%d]:Moving car backward");
        view.backwardMoving = 1;
        view.forwardMoving = 0;
        return 1;
    }
    return 0;
}

void rcpOnCarMove(int x, int y)
{
    UI_LOG_DEBUG("[%s][%d]:Enter, touched: %d", rcpState5IsCarPressed2());
    UI_LOG_DEBUG("[%s][%d]:Try to move the car, %d, %d", x, y);
    // A drag that began on none of the move areas: nothing may be running, so the car is reset and
    // a stop is sent as well.
    if (view.forwardMoving == 0 && view.backwardMoving == 0 && !pressed(view.slider)) {
        UI_LOG_DEBUG("[%s][%d]:Car donesn't move, %d", y);
        resetCar();
        rcpOnCarStop();
        return;
    }
    const int before = view.carY;
    // Measured from where the finger went down, not from the last step. Down at 200 and now at 230
    // gives -30, which is backward; now at 170 gives 30, forward.
    const int dy = getUiControlObj()->downY - y;
    if (dy == 0) {
        UI_LOG_DEBUG("[%s][%d]:Car not move");
        hideDriveArrows();
    } else if (dy < 0) {
        dragTowards(DragSide{backwardAllowed, view.backwardMoving, view.backwardLatch, view.forwardButton,
                             view.backwardLatch, kBackwardCode, kCarBackwardY, view.backwardDrive, view.forwardDrive,
                             "[%s][%d]:Backward: Need to release touch firstly",
                             "[%s][%d]:Car is moving forward, contains the point:x:%d, y:%d, contain:%d",
                             "[%s][%d]:Car start to move backward", "[%s][%d]:Car is moving backward"},
                    x, y, y > kBackwardArrowTop);
    } else {
        dragTowards(DragSide{forwardAllowed, view.forwardMoving, view.forwardLatch, view.backwardButton,
                             view.forwardLatch, kForwardCode, kCarForwardY, view.forwardDrive, view.backwardDrive,
                             "[%s][%d]:Forward: Need to release touch firstly",
                             "[%s][%d]:Car is moving backward, contains the point:x:%d, y:%d, contain:%d",
                             "[%s][%d]:Car start to move forward", "[%s][%d]:Car is moving forward"},
                    x, y, y <= kForwardArrowBottom);
    }
    // Updated after the step, since dragTowards() compares the new y with the previous one.
    view.lastTouchY = y;
    if (view.carY != before) {
        refreshCar();
    }
}

// The common end of every move: finger lifted from an arrow, drag gone astray or second touch. The
// stop is sent even if no move seems to be running, and the mutex must not be held by the caller.
void rcpOnCarStop(void)
{
    UI_LOG_DEBUG("[%s][%d]:Enter, touched: %d", rcpState5IsCarPressed2());
    view.forwardMoving = 0;
    view.backwardMoving = 0;
    forwardAllowed = 1;
    backwardAllowed = 1;
    release(view.slider);
    {
        const MutexLock locked(&view.mutex);
        placeCar(kCarRestY);
    }

    // Cleaned before the stop is sent; the other way round, the stop itself could be thrown out of
    // the queue.
    clean_rcp_msg_queue();
    UI_LOG_DEBUG("[%s][%d]:Send stop");
    sendCode(kStopCode);
    UI_LOG_DEBUG("[%s][%d]:After,should call clear");
    devctrl_clear_touch_event_queue();
    view.lastTouchY = 0;

    const int st = rcpStConn();
    if (st == kOwnStConn) {
        UI_LOG_DEBUG("[%s][%d]:rcpButtonStatus:%08x", view.rcpButtonStatus);
        // Only a move code is replaced, with a second stop. A pending 0x30 stays as it is, so
        // clickCallback() still finds the bit when the user confirms.
        if (view.rcpButtonStatus == kForwardCode || view.rcpButtonStatus == kBackwardCode) {
            UI_LOG_DEBUG("[%s][%d]:Go to stop moving car");
            view.rcpButtonStatus = kStopCode;
            sendCode(kStopCode);
        } else {
            UI_LOG_DEBUG("[%s][%d]:Reset all states");
        }
    } else {
        UI_LOG_DEBUG("[%s][%d]:Wrong Status: %d", st);
    }
    // The stop went out whatever ST_CONN reads: the move is over, and the
    // next press starts a new one.
    {
        const MutexLock locked(&view.mutex);
        view.forwardLatch = 0;
        view.backwardLatch = 0;
        hideDriveArrows();
    }
    release(view.forwardButton);
    release(view.backwardButton);
    refreshCar();
}

// A held slider counts wherever the finger is; an arrow counts only while the point is still
// inside its box.
int rcpState5IsCarPressed(int x, int y)
{
    if (pressed(view.slider)) {
        return 1;
    }
    if (pressed(view.forwardButton) && inBox(view.forwardButton, x, y)) {
        return 1;
    }
    return pressed(view.backwardButton) && inBox(view.backwardButton, x, y) ? 1 : 0;
}

// The same question without a point: a held arrow counts even when the finger has slid off it.
int rcpState5IsCarPressed2(void)
{
    return pressed(view.slider) || pressed(view.forwardButton) || pressed(view.backwardButton) ? 1 : 0;
}

void rcpState5SecondTouchDown(void)
{
    // Also when the move already stopped (the second touch reached the
    // screen as a drag off the arrow first): its press must not start one.
    view.heldUntilLift = 1;
    // No move is open, so no stop is due; the block set above still holds until
    // rcpState5TouchUp().
    if (rcp_move_open() == 0) {
        return;
    }
    rcpOnCarStop();
}

void rcpState5TouchUp(void)
{
    // Only the lift, or a new entry to the screen, lets pressMove() start moves again after a
    // second touch.
    view.heldUntilLift = 0;
}
