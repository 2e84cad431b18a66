/*
 * Builds the pages and puts their windows in place. For a state row, createActivityByState builds
 * the row's own page and then its left and right neighbours: each passes through
 * buildActivityOnce, takes the shared strip or a pool window, runs its onCreate and moves to the
 * tail of the activity list. A full list gives up its oldest page, whose window goes back to the
 * pool and whose created flag is cleared, so a later visit builds it anew. Two atomic values tell
 * other threads how far the bring-up has come.
 */
#include "ui_activity.h"

#include "background.h"
#include "dialog.h"
#include "indicatorbar.h"
#include "pages.h"
#include "state.h"
#include "statusbar.h"
#include "ui_log.h"
#include "ui_services.h"
#include "ui_state_class.h"
#include "vehicle_predicates.h"
#include "window_ops.h"

#include <lite/box.h>
#include <lite/window.h>

namespace {

int uiInitialised;
uint8_t allCreateStatus;

// One screen width, 240 pixels, to either side, so a neighbour waits just beyond the edge. The
// centre and any unknown position give 0.
int positionX(int position)
{
    switch (position) {
    case ACTIVITY_POSITION_LEFT:
        return -240;
    case ACTIVITY_POSITION_RIGHT:
        return 240;
    default:
        return 0;
    }
}

// Main pages draw on the strip; they get it before their first build.
void giveStripToMainPage(int state, activity_t* activity)
{
    // A window already there is kept. For a main page this has to come before
    // prepareActivityHeroWin, which would otherwise find no window and borrow one from the pool
    // for a page that draws on the strip.
    if (isMainHero(state) && activity->window == nullptr) {
        activity->window = getMainHeroWindow();
    }
}

// Carried through buildActivityOnce as an untyped pointer. It lives on the caller's stack, which
// is enough because the build is over when that call returns.
struct NeighbourBuild {
    int state;
    int position;
};

void buildNeighbour(activity_t* activity, void* data)
{
    const NeighbourBuild* how = static_cast<const NeighbourBuild*>(data);
    giveStripToMainPage(how->state, activity);
    // Leaves a main page alone: its window is the strip, which must not be moved to the place of a
    // single page.
    prepareActivityHeroWin(how->position, activity);
    if (activity->onCreate != nullptr) {
        activity->onCreate(how->position, activity);
    }
}

void placeNeighbour(int state, activity_t* activity, int position)
{
    if (activity == nullptr) {
        return;
    }
    NeighbourBuild how = {state, position};
    buildActivityOnce(activity, buildNeighbour, &how);
    addActToList(activity);
    // Main pages share one window, so moving it for a neighbour would shift the page in view as
    // well. A sub-page has its own and is put at -240 or 240, also when it was built earlier and
    // its window stands elsewhere by now.
    if (state > UI_STATE_LAST_MAIN) {
        winMoveTo(activity->window, positionX(position), 0);
    }
    if (activity->window != nullptr) {
        lite_set_window_background_color(activity->window, 0, 0, 0, 0);
    }
    winSetOpacity(activity->window, 255);
}

void buildForState(activity_t* activity, void* data)
{
    const int state = *static_cast<const int*>(data);
    // A main page is created, told that it will appear and started in one go; a sub-page further
    // down only gets its window and onCreate.
    if (isMainHero(state)) {
        activity->window = getMainHeroWindow();
        if (activity->onCreate != nullptr) {
            activity->onCreate(ACTIVITY_POSITION_CENTER, activity);
        }
        if (activity->willAppear != nullptr) {
            activity->willAppear(activity);
        }
        // The RCP page is left unstarted while is_rcp_assembled answers 0; the other main pages
        // start at once.
        if (activity->onStart != nullptr && (state != UI_STATE_RCP || is_rcp_assembled())) {
            activity->onStart(activity);
        }
        return;
    }
    prepareActivityHeroWin(ACTIVITY_POSITION_CENTER, activity);
    if (activity->onCreate != nullptr) {
        activity->onCreate(ACTIVITY_POSITION_CENTER, activity);
    }
}

}  // namespace

// Callers build the page first and add it afterwards. With 37 pool windows for at most 36 listed
// pages, the page being built can take the spare window before the eviction here frees another.
// The list lock is held until return, also while an evicted page's onExit runs.
void addActToList(activity_t* activity)
{
    if (activity == nullptr) {
        return;
    }
    auto lock = lockActivityList();
    // Relinking at the tail marks the page as the most recently used and leaves the list's size as
    // it is, so nothing is evicted.
    if (isActivityInList(activity)) {
        unlinkActivity(activity);
        appendActivity(activity);
        return;
    }
    if (getActlistSize() >= ACTIVITY_LIST_MAX) {
        activity_t* oldest = popOldestActivity();
        UI_LOG_DEBUG("[%s][%d]:Activity list is full, remove oldest activity:%p\n", static_cast<void*>(oldest));
        // onExit runs while the page still has its window. Only then does the window return to the
        // pool; the pointer is cleared because the window may soon be lent to another page, and
        // the flag so that buildActivityOnce builds this one again.
        if (oldest->onExit != nullptr) {
            oldest->onExit(oldest);
        }
        freeHeroWin(oldest->window);
        oldest->window = nullptr;
        clearActivityCreated(oldest);
    }
    appendActivity(activity);
}

// Gives a page its own window and moves it to the position. A page that has a window keeps it, so
// repeated calls do not drain the pool. The answer 1 means that nothing was moved: no activity, no
// window to be had, or a main page on the strip.
int prepareActivityHeroWin(int position, activity_t* activity)
{
    if (activity == nullptr) {
        return 1;
    }
    if (activity->window == nullptr) {
        activity->window = getHeroWin();
    }
    if (activity->window == nullptr || activity->window == getMainHeroWindow()) {
        return 1;
    }
    winMoveTo(activity->window, positionX(position), 0);
    return 0;
}

// Each box gets the page's base plus its own offset, so repeated calls do not add up: with x =
// -240 and dx = 20 the box stands at -220 every time. Layout entries without a box are passed
// over.
void updateActivityAllUiPosition(activity_t* activity)
{
    if (activity == nullptr || activity->layouts == nullptr) {
        return;
    }
    for (int i = 0; i < activity->layoutCount; ++i) {
        LiteBox* box = activity->layouts[i].box;
        if (box != nullptr) {
            box->rect.x = activity->x + activity->layouts[i].dx;
            box->rect.y = activity->y + activity->layouts[i].dy;
        }
    }
}

int updateActivityBasePosition(int position, activity_t* activity)
{
    if (activity == nullptr) {
        return 1;
    }
    activity->x = positionX(position);
    activity->y = 0;
    return 0;
}

int updateActivityPosition(int position, activity_t* activity)
{
    if (activity == nullptr) {
        return 1;
    }
    // The boxes are touched only when the base differs from the wanted place. The base has to be
    // set first, since the boxes are computed from it.
    if (activity->x != positionX(position) || activity->y != 0) {
        updateActivityBasePosition(position, activity);
        updateActivityAllUiPosition(activity);
    }
    return 0;
}

// The row's own page comes first and the neighbours after it, so these three end up as the newest
// entries of the list and evictions hit older pages. Neighbours are placed even when the row has
// no page of its own.
void createActivityByState(uiStateEntry_t* row)
{
    if (row == nullptr) {
        return;
    }
    activity_t* activity = row->activity;
    if (activity != nullptr) {
        NeighbourBuild how = {row->state, ACTIVITY_POSITION_CENTER};
        buildActivityOnce(activity, buildNeighbour, &how);
        addActToList(activity);
        if (isMainHero(row->state)) {
            // Slides the whole strip until this state's part lies on the screen; only x depends on
            // the state.
            winMoveTo(activity->window, heroStripX(row->state), -320);
        } else {
            winMoveTo(activity->window, 0, 0);
        }
    }
    placeNeighbour(row->left, row->leftActivity, ACTIVITY_POSITION_LEFT);
    placeNeighbour(row->right, row->rightActivity, ACTIVITY_POSITION_RIGHT);
}

// Builds a single page without its neighbours. The coordinates count only for a sub-page; for a
// main page they are ignored and the strip stays where it is.
void createActivityForState(uiStateEntry_t* row, int x, int y)
{
    if (row == nullptr || row->activity == nullptr) {
        return;
    }
    int state = row->state;
    buildActivityOnce(row->activity, buildForState, &state);
    addActToList(row->activity);
    if (state > UI_STATE_LAST_MAIN) {
        winMoveTo(row->activity->window, x, y);
    }
}

void createBackgroundActivity(void)
{
    // Runs on every call, ahead of the created check, while onCreate runs only until the mark is
    // set. The table in initActivities has no entry for the background, so its init is called
    // here.
    initBackgroundAct(&backAct);
    if (isActivityCreated(&backAct)) {
        return;
    }
    if (backAct.onCreate != nullptr) {
        backAct.onCreate(ACTIVITY_POSITION_CENTER, &backAct);
    }
    markActivityCreated(&backAct);
    if (backAct.window != nullptr) {
        // Windows are made with opacity 0, so the background stays unseen until this raises it to
        // 255; the redraw is requested before that.
        lite_update_window(backAct.window);
        lite_set_window_opacity(backAct.window, 255);
    }
}

void startBackgroundActivity(void)
{
    UI_LOG_DEBUG("[%s][%d]:Start background activity\n");
    if (backAct.onStart != nullptr) {
        backAct.onStart(&backAct);
    }
}

// Follows the same steps as the background, but this page is also in the table of initActivities,
// so its init is called again here.
void createVehicleImgActivity(void)
{
    initVehicleImgAct(&vehicleimgAct);
    if (isActivityCreated(&vehicleimgAct)) {
        return;
    }
    if (vehicleimgAct.onCreate != nullptr) {
        vehicleimgAct.onCreate(ACTIVITY_POSITION_CENTER, &vehicleimgAct);
    }
    markActivityCreated(&vehicleimgAct);
    if (vehicleimgAct.window != nullptr) {
        lite_update_window(vehicleimgAct.window);
        lite_set_window_opacity(vehicleimgAct.window, 255);
    }
}

void startVehicleImgActivity(void)
{
    if (vehicleimgAct.onStart != nullptr) {
        vehicleimgAct.onStart(&vehicleimgAct);
    }
}

void startStatusActivity(void)
{
    if (!isActivityCreated(&statusAct) && statusAct.onStart != nullptr) {
        statusAct.onStart(&statusAct);
    }
}

void startIndicatorActivity(void)
{
    if (!isActivityCreated(&indicatorAct) && indicatorAct.onStart != nullptr) {
        indicatorAct.onStart(&indicatorAct);
    }
}

void createStatusbarActivity(void) { createSingleActivity(&statusAct); }
void createIndicatorbarActivity(void) { createSingleActivity(&indicatorAct); }
void createDialogActivity(void) { createSingleActivity(&dialogAct); }
void createClimateFeedbackAct(void) { createSingleActivity(&climatefeedbackAct); }
void createPowerOffAct(void) { createSingleActivity(&poweroffAct); }

void initActivities(void)
{
    struct PageInit {
        int (*init)(activity_t*);
        activity_t* activity;
    };
    static const PageInit kPages[] = {
        {initHero1Act, &hero1Act},
        {initHero2Act, &hero2Act},
        {initHero3Act, &hero3Act},
        {initHero4Act, &hero4Act},
        {initHero5Act, &hero5Act},
        {initHero11Act, &hero11Act},
        {initHero12Act, &hero12Act},
        {initHero111Act, &hero111Act},
        {initHero21Act, &hero21Act},
        {initHero211Act, &hero211Act},
        {initHero212Act, &hero212Act},
        {initHero213Act, &hero213Act},
        {initHero214Act, &hero214Act},
        {initHero215Act, &hero215Act},
        {initHero216Act, &hero216Act},
        {initHero217Act, &hero217Act},
        {initHero218Act, &hero218Act},
        {initHero219Act, &hero219Act},
        {initHero22Act, &hero22Act},
        {initHero31Act, &hero31Act},
        {initHero41Act, &hero41Act},
        {initHero411Act, &hero411Act},
        {initHero412Act, &hero412Act},
        {initHero42Act, &hero42Act},
        {initHero421Act, &hero421Act},
        {initHero422Act, &hero422Act},
        {initHero4221Act, &hero4221Act},
        {initHero4222Act, &hero4222Act},
        {initHero51Act, &hero51Act},
        {initLockScreenAct, &lockScreenAct},
        {initDialogAct, &dialogAct},
        {initPreconditionAct, &preconditionAct},
        {initBatteryLowAct, &batterylowAct},
        {initPowerOffAct, &poweroffAct},
        {initFeedbackAct, &feedbackAct},
        {initTemperatureAct, &temperatureAct},
        {initClimateFeedbackAct, &climatefeedbackAct},
        {initVehicleImgAct, &vehicleimgAct},
        {initStatusbarAct, &statusAct},
        {initIndicatorbarAct, &indicatorAct},
    };
    for (const PageInit& page : kPages) {
        page.init(page.activity);
    }
}

activity_t* getStatusAct(void) { return &statusAct; }
activity_t* getIndicatorAct(void) { return &indicatorAct; }
activity_t* getDialogAct(void) { return &dialogAct; }
activity_t* getPowerOffAct(void) { return &poweroffAct; }
activity_t* getTemperatureAct(void) { return &temperatureAct; }
activity_t* getBatteryLowAct(void) { return &batterylowAct; }
activity_t* getPreconditionAct(void) { return &preconditionAct; }
activity_t* getFeedbackAct(void) { return &feedbackAct; }
activity_t* getVehicleImgAct(void) { return &vehicleimgAct; }
// The getters from here on mostly name a page by its role and hide its number: the timer setting,
// for example, is hero411Act.
activity_t* getClimateDetailAct(void) { return &hero41Act; }
activity_t* getClimatePHEVViewAct(void) { return &hero42Act; }
activity_t* getClimatePHEVDetailAct(void) { return &hero422Act; }
activity_t* getClimatePHEV421Act(void) { return &hero421Act; }
activity_t* getClimatePHEV4221Act(void) { return &hero4221Act; }
activity_t* getClimate412Act(void) { return &hero412Act; }
activity_t* getTimerSettingAct(void) { return &hero411Act; }
activity_t* getRcpDetailAct(void) { return &hero51Act; }
activity_t* getClimateFeedBackAct(void) { return &climatefeedbackAct; }
activity_t* getBackgroundAct(void) { return &backAct; }

int isUIinitialised(void)
{
    // Acquire pairs with the release in setUIinitialised: a thread that reads 1 also sees
    // everything the setting thread wrote before it.
    return __atomic_load_n(&uiInitialised, __ATOMIC_ACQUIRE);
}

// Any value other than 0 is stored as 1, so readers can compare with either.
void setUIinitialised(int on)
{
    __atomic_store_n(&uiInitialised, on != 0 ? 1 : 0, __ATOMIC_RELEASE);
}

// The byte is kept as given, not reduced to 0 or 1 as in setUIinitialised.
void setAllCreateStatus(uint8_t flag)
{
    UI_LOG_DEBUG("[%s][%d]:enter");
    __atomic_store_n(&allCreateStatus, flag, __ATOMIC_RELEASE);
}

uint8_t getAllCreateStatus(void)
{
    return __atomic_load_n(&allCreateStatus, __ATOMIC_ACQUIRE);
}
