/*
 * Stands in for the pages: their callbacks write down each call with its arguments and thread in
 * one shared Record instead of building real content. An init function at the end of the code runs
 * the page's preparer and installs callbacks made for that page's number, which is its row in
 * kPages. Tests read the calls, wait for them, script what onCreate returns and which boxes it
 * makes, or stop a thread inside a build or a named callback. The remaining C functions replace
 * services of the pages, which count their calls or answer from flags the tests set. One mutex
 * guards the Record and one condition variable announces its changes.
 */
#include "recording_pages.h"

#include "activity_prepare.h"
#include "pages.h"
#include "ui_bringup.h"

#include <lite/box.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <utility>

// The page records, as the pages' own modules define them.
activity_t hero1Act, hero2Act, hero3Act, hero4Act, hero5Act;
activity_t hero11Act, hero12Act, hero111Act;
activity_t hero21Act, hero22Act, hero211Act, hero212Act, hero213Act, hero214Act, hero215Act, hero216Act,
    hero217Act, hero218Act, hero219Act;
activity_t hero31Act;
activity_t hero41Act, hero411Act, hero412Act, hero42Act, hero421Act, hero422Act, hero4221Act, hero4222Act;
activity_t hero51Act;
activity_t lockScreenAct, preconditionAct, batterylowAct, poweroffAct, feedbackAct, temperatureAct,
    climatefeedbackAct, vehicleimgAct;
uint8_t isAdditionalTimerSetting;

namespace keytest {
namespace pages {
namespace {

// A row's position is the page's UI state and also the number in its initPage call below. Moving a
// row therefore means changing those numbers too: hero31Act is row 5 and initHero31Act uses
// initPage<5>.
struct PageRow {
    activity_t* activity;
    int (*prepare)(activity_t*);
};

// By UI state, with the preparer each page calls.
const PageRow kPages[kPageCount] = {
    {&hero1Act, prepareSubheroActivity},          {&hero2Act, prepareSubheroActivity},
    {&hero3Act, prepareSubheroActivity},          {&hero4Act, prepareSubheroActivity},
    {&hero5Act, prepareSubheroActivity},          {&hero31Act, prepareSubheroActivity},
    {&hero41Act, prepareHeroActivity},            {&hero411Act, prepareHeroActivity},
    {&hero412Act, prepareHeroActivity},           {&hero42Act, prepareSubheroActivity},
    {&hero421Act, prepareSubheroActivity},        {&hero422Act, prepareHeroActivity},
    {&hero4221Act, prepareHeroActivity},          {&hero4222Act, prepareHeroActivity},
    {&hero51Act, prepareSubheroActivity},         {&hero21Act, prepareSubheroActivity},
    {&hero11Act, prepareSubheroActivity},         {&hero12Act, prepareSubheroActivity},
    {&hero111Act, prepareSubheroActivity},        {&hero211Act, prepareSubheroActivity},
    {&hero212Act, prepareSubheroActivity},        {&hero213Act, prepareSubheroActivity},
    {&hero214Act, prepareSubheroActivity},        {&hero215Act, prepareSubheroActivity},
    {&hero216Act, prepareSubheroActivity},        {&hero217Act, prepareSubheroActivity},
    {&hero218Act, prepareSubheroActivity},        {&hero219Act, prepareSubheroActivity},
    {&hero22Act, prepareSubheroActivity},         {&lockScreenAct, prepareLockScreenActivity},
    {&preconditionAct, preparePreconditionActivity}, {&temperatureAct, prepareTemperatureActivity},
    {&batterylowAct, prepareBatteryLowActivity},  {&poweroffAct, preparePowerOffActivity},
    {&feedbackAct, prepareFeedbackActivity},      {&vehicleimgAct, prepareVehicleImgActivity},
    {&climatefeedbackAct, prepareClimateFeedBackActivity},
};

// Waits for calls, for the latch and for the hold share the one condition variable, each with its
// own condition. Wake-ups must therefore use notify_all: notify_one could wake a thread whose
// condition does not hold and leave the right one asleep.
struct Record {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<PageCall> calls;
    // Pages in the order their onCreate began; a build enters itself before it can be held by the
    // latch.
    std::vector<int> built;
    std::map<int, int> onCreateResult;
    std::map<int, std::vector<ScriptedBox>> boxes;
    // Fill colour by box address, looked up by drawFilled. reset leaves this map alone, so boxes
    // that outlive it keep their colour.
    std::map<const LiteBox*, uint32_t> colours;
    bool latchArmed = false;
    // Has a meaning only while latchArmed is true.
    pthread_t armedBy{};
    // The page whose build took the latch, or -1. It keeps its value after a release, until the
    // next arming or reset.
    int held = -1;
    // A hold in one callback of one page, on whatever thread runs it.
    int holdPage = -1;
    std::string holdCallback;
    // True while a thread waits inside record; that thread sets and clears it itself.
    bool holding = false;
    bool feedbackMode = false;
    bool okButton = false;
    unsigned stateBeforeClimate = 0;
    bool inInfoBox = false;
    std::map<std::string, size_t> services;
};

// Built on first use; when several threads come at once, C++ lets one build it while the others
// wait.
Record& rec()
{
    // Never destroyed: the UI thread may still use it while the process ends.
    static Record* r = new Record;
    return *r;
}

void record(int page, const char* callback, std::vector<long long> args = {})
{
    Record& r = rec();
    std::unique_lock<std::mutex> lock(r.mutex);
    // Stored and announced before any hold below, so waitForCalls already sees the call whose
    // callback is being held.
    r.calls.push_back(PageCall{page, callback, std::move(args), pthread_self()});
    r.changed.notify_all();
    if (r.holdPage == page && r.holdCallback == callback) {
        r.holding = true;
        // The wait gives up the mutex, so other callbacks and the test go on meanwhile. Naming
        // another page with holdIn does not end it; releaseHold and reset do.
        r.changed.wait(lock, [&r] { return r.holdPage == -1; });
        r.holding = false;
    }
}

// Counts without waking anyone, so a test cannot wait for the count itself.
void service(const char* name)
{
    Record& r = rec();
    std::lock_guard<std::mutex> lock(r.mutex);
    ++r.services[name];
}

// A service of a page that the framework calls with arguments: counted, and
// recorded as a call of the page.
void serviceOf(int page, const char* name, std::vector<long long> args)
{
    // Counted first, so that once waitForCalls has seen the call, serviceCalls includes it. The
    // mutex is free again before record takes it.
    service(name);
    record(page, name, std::move(args));
}

// The address as a number, so that a test can compare a recorded argument with the pointer it
// expects.
long long pointerArg(const void* p)
{
    return static_cast<long long>(reinterpret_cast<intptr_t>(p));
}

DFBResult drawFilled(LiteBox* box)
{
    uint32_t colour = 0;
    {
        Record& r = rec();
        std::lock_guard<std::mutex> lock(r.mutex);
        auto it = r.colours.find(box);
        colour = it != r.colours.end() ? it->second : 0;
    }
    // SetColor takes alpha last: 0xFF102030 becomes 0x10, 0x20, 0x30, 0xFF. A box without an entry
    // is filled with 0. The lock is already released, so drawing does not hold up recording.
    box->surface->SetColor(box->surface, (colour >> 16) & 0xFF, (colour >> 8) & 0xFF, colour & 0xFF, colour >> 24);
    return box->surface->FillRectangle(box->surface, 0, 0, box->rect.w, box->rect.h);
}

// Holds a build while the latch is armed; the first build to come takes it.
void passLatch(int page)
{
    Record& r = rec();
    std::unique_lock<std::mutex> lock(r.mutex);
    // The thread that armed the latch passes freely: held here, it could not go on to release it.
    // Once one build has taken the latch, later builds pass as well.
    if (!r.latchArmed || r.held != -1 || pthread_equal(r.armedBy, pthread_self()) != 0) {
        return;
    }
    r.held = page;
    // Wakes waitHeld before this thread goes to sleep.
    r.changed.notify_all();
    r.changed.wait(lock, [&r] { return !r.latchArmed; });
}

// The page number is a template argument because onEvent and onMouse receive no activity to tell
// the page from; each page thus gets functions of its own.
template <int P>
int onCreate(int position, activity_t* activity)
{
    record(P, "onCreate", {position});
    {
        Record& r = rec();
        std::lock_guard<std::mutex> lock(r.mutex);
        r.built.push_back(P);
    }
    // The script is read after the latch, so boxes and results set while the build is held still
    // count for it.
    passLatch(P);
    std::vector<ScriptedBox> boxes;
    int result = 0;
    {
        Record& r = rec();
        std::lock_guard<std::mutex> lock(r.mutex);
        auto it = r.boxes.find(P);
        if (it != r.boxes.end()) {
            // Copied, so that the boxes are made without the lock. The loop below takes it again
            // for each colour, and a std::mutex cannot be locked twice by one thread.
            boxes = it->second;
        }
        auto res = r.onCreateResult.find(P);
        if (res != r.onCreateResult.end()) {
            result = res->second;
        }
    }
    // A page without a window is still recorded and returns its scripted result, but gets no
    // boxes.
    if (activity->window != nullptr) {
        for (const ScriptedBox& b : boxes) {
            LiteBox* box = nullptr;
            if (lite_new_box(&box, activity->window->box, b.x, b.y, b.w, b.h) != DFB_OK) {
                // A box that cannot be made is left out; the others and the result are not
                // affected.
                continue;
            }
            box->type = static_cast<LiteBoxType>(b.type);
            box->marker = b.marker;
            box->Draw = drawFilled;
            Record& r = rec();
            std::lock_guard<std::mutex> lock(r.mutex);
            r.colours[box] = b.colour;
        }
    }
    return result;
}

template <int P>
void willAppear(activity_t*)
{
    record(P, "willAppear");
}

template <int P>
void onStart(activity_t*)
{
    record(P, "onStart");
}

template <int P>
void onStop(activity_t*)
{
    record(P, "onStop");
}

template <int P>
void onExit(activity_t*)
{
    record(P, "onExit");
}

template <int P>
int onEvent(int id, void* arg)
{
    // The address is recorded for every event, but followed for ids 19, 32 and 33 alone. Id 19
    // pointing at 5 and -3 gives {19, address, 5, -3}; id 32 pointing at 7 gives {32, address, 7}.
    std::vector<long long> args{id, static_cast<long long>(reinterpret_cast<intptr_t>(arg))};
    // Touch events pass their values by pointer, valid only during the call:
    // a list drag two integers, the time wheels one.
    const int* values = static_cast<const int*>(arg);
    if (values != nullptr && id == 19) {
        args.insert(args.end(), {values[0], values[1]});
    } else if (values != nullptr && (id == 32 || id == 33)) {
        args.push_back(values[0]);
    }
    record(P, "onEvent", std::move(args));
    return 0;
}

template <int P>
void onMouse(int action, int x, int y)
{
    record(P, "onMouse", {action, x, y});
}

template <int P>
int initPage(activity_t* activity)
{
    // The preparer runs first, so that the recording callbacks replace any it may set. They are
    // installed whatever it returns, and its result goes back to the caller.
    const int result = kPages[P].prepare(activity);
    activity->onCreate = onCreate<P>;
    activity->willAppear = willAppear<P>;
    activity->onStart = onStart<P>;
    activity->onStop = onStop<P>;
    activity->onExit = onExit<P>;
    activity->onEvent = onEvent<P>;
    activity->onMouse = onMouse<P>;
    return result;
}

}  // namespace

activity_t* page(int state)
{
    return state >= 0 && state < kPageCount ? kPages[state].activity : nullptr;
}

// The reverse of page(), by address; a null or unlisted activity gives -1.
int stateOf(const activity_t* activity)
{
    for (int i = 0; i < kPageCount; ++i) {
        if (kPages[i].activity == activity) {
            return i;
        }
    }
    return -1;
}

// Besides forgetting calls and scripts, this ends a latch and a hold, so threads stopped in either
// go on. It does not wait for them: a build let go here can still make its boxes afterwards.
void reset()
{
    Record& r = rec();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.calls.clear();
    r.built.clear();
    r.onCreateResult.clear();
    r.boxes.clear();
    r.latchArmed = false;
    r.held = -1;
    // holding is not touched here; the held thread clears it when it wakes.
    r.holdPage = -1;
    r.feedbackMode = false;
    r.okButton = false;
    r.stateBeforeClimate = 0;
    r.inInfoBox = false;
    r.services.clear();
    isAdditionalTimerSetting = 0;
    r.changed.notify_all();
}

// A copy, so a test can walk it while other threads go on recording.
std::vector<PageCall> calls()
{
    Record& r = rec();
    std::lock_guard<std::mutex> lock(r.mutex);
    return r.calls;
}

std::vector<PageCall> callsOf(int page, const std::string& callback)
{
    std::vector<PageCall> out;
    for (const PageCall& c : calls()) {
        if (c.page == page && c.callback == callback) {
            out.push_back(c);
        }
    }
    return out;
}

size_t countOf(int page, const std::string& callback)
{
    return callsOf(page, callback).size();
}

// Scripts, flags, the latch, the hold and the service counts stay; reset clears those.
void clearCalls()
{
    Record& r = rec();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.calls.clear();
    r.built.clear();
}

bool waitForCalls(int page, const std::string& callback, size_t count, int timeoutMs)
{
    Record& r = rec();
    std::unique_lock<std::mutex> lock(r.mutex);
    // Calls made before the wait count too, so it returns at once if there are enough, or if count
    // is 0. The loop reads r.calls directly, because countOf would try to lock the mutex held
    // here.
    return r.changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] {
        size_t n = 0;
        for (const PageCall& c : r.calls) {
            n += c.page == page && c.callback == callback ? 1 : 0;
        }
        return n >= count;
    });
}

std::vector<int> buildOrder()
{
    Record& r = rec();
    std::lock_guard<std::mutex> lock(r.mutex);
    return r.built;
}

// Holds for every later build of the page until it is set again or reset.
void setOnCreateResult(int page, int result)
{
    Record& r = rec();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.onCreateResult[page] = result;
}

void setBoxes(int page, const std::vector<ScriptedBox>& boxes)
{
    Record& r = rec();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.boxes[page] = boxes;
}

// To be called before the build is set off, and not from the thread that will run it, since
// passLatch lets the calling thread through.
void armBuildLatch()
{
    Record& r = rec();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.latchArmed = true;
    r.armedBy = pthread_self();
    r.held = -1;
}

int waitHeld(int timeoutMs)
{
    Record& r = rec();
    std::unique_lock<std::mutex> lock(r.mutex);
    r.changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&r] { return r.held != -1; });
    // Still -1 when the time ran out without a build reaching the latch.
    return r.held;
}

void releaseBuildLatch()
{
    Record& r = rec();
    {
        std::lock_guard<std::mutex> lock(r.mutex);
        r.latchArmed = false;
    }
    // After the lock is released, so that a woken thread does not run straight into it.
    r.changed.notify_all();
}

// There is one hold at a time; a second call replaces the first. A service recorded through
// serviceOf can be held by its name too, such as "setShowGoodbey" on page 33.
void holdIn(int page, const std::string& callback)
{
    Record& r = rec();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.holdPage = page;
    r.holdCallback = callback;
}

bool waitHolding(int timeoutMs)
{
    Record& r = rec();
    std::unique_lock<std::mutex> lock(r.mutex);
    return r.changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&r] { return r.holding; });
}

void releaseHold()
{
    Record& r = rec();
    {
        std::lock_guard<std::mutex> lock(r.mutex);
        r.holdPage = -1;
    }
    r.changed.notify_all();
}

void setFeedbackMode(bool active)
{
    Record& r = rec();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.feedbackMode = active;
}

void setOkButton(bool shown)
{
    Record& r = rec();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.okButton = shown;
}

void setStateBeforeClimate(unsigned state)
{
    Record& r = rec();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.stateBeforeClimate = state;
}

void setInInfoBox(bool shown)
{
    Record& r = rec();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.inInfoBox = shown;
}

size_t serviceCalls(const std::string& name)
{
    Record& r = rec();
    std::lock_guard<std::mutex> lock(r.mutex);
    // find rather than [], so that asking about a service not yet called adds no entry.
    auto it = r.services.find(name);
    return it != r.services.end() ? it->second : 0;
}

namespace {

// Each half does no harm when nothing is armed or held, so it can be called at any time.
void releaseLatchAndHold()
{
    releaseBuildLatch();
    releaseHold();
}

// The rig reaches these controls without naming the recording pages.
struct OfferControls {
    // Runs at static initialisation, so the controls are handed over before main starts.
    OfferControls() { setPageControls(PageControls{reset, armBuildLatch, releaseLatchAndHold}); }
} offerControls;

}  // namespace

}  // namespace pages
}  // namespace keytest

using keytest::pages::initPage;

// The numbers are rows of kPages, and the compiler does not check that they fit the names. A wrong
// one would run another page's preparer and record calls under that page's state.
int initHero1Act(activity_t* a) { return initPage<0>(a); }
int initHero2Act(activity_t* a) { return initPage<1>(a); }
int initHero3Act(activity_t* a) { return initPage<2>(a); }
int initHero4Act(activity_t* a) { return initPage<3>(a); }
int initHero5Act(activity_t* a) { return initPage<4>(a); }
int initHero31Act(activity_t* a) { return initPage<5>(a); }
int initHero41Act(activity_t* a) { return initPage<6>(a); }
int initHero411Act(activity_t* a) { return initPage<7>(a); }
int initHero412Act(activity_t* a) { return initPage<8>(a); }
int initHero42Act(activity_t* a) { return initPage<9>(a); }
int initHero421Act(activity_t* a) { return initPage<10>(a); }
int initHero422Act(activity_t* a) { return initPage<11>(a); }
int initHero4221Act(activity_t* a) { return initPage<12>(a); }
int initHero4222Act(activity_t* a) { return initPage<13>(a); }
int initHero51Act(activity_t* a) { return initPage<14>(a); }
int initHero21Act(activity_t* a) { return initPage<15>(a); }
int initHero11Act(activity_t* a) { return initPage<16>(a); }
int initHero12Act(activity_t* a) { return initPage<17>(a); }
int initHero111Act(activity_t* a) { return initPage<18>(a); }
int initHero211Act(activity_t* a) { return initPage<19>(a); }
int initHero212Act(activity_t* a) { return initPage<20>(a); }
int initHero213Act(activity_t* a) { return initPage<21>(a); }
int initHero214Act(activity_t* a) { return initPage<22>(a); }
int initHero215Act(activity_t* a) { return initPage<23>(a); }
int initHero216Act(activity_t* a) { return initPage<24>(a); }
int initHero217Act(activity_t* a) { return initPage<25>(a); }
int initHero218Act(activity_t* a) { return initPage<26>(a); }
int initHero219Act(activity_t* a) { return initPage<27>(a); }
int initHero22Act(activity_t* a) { return initPage<28>(a); }
int initLockScreenAct(activity_t* a) { return initPage<29>(a); }
int initPreconditionAct(activity_t* a) { return initPage<30>(a); }
int initTemperatureAct(activity_t* a) { return initPage<31>(a); }
int initBatteryLowAct(activity_t* a) { return initPage<32>(a); }
int initPowerOffAct(activity_t* a) { return initPage<33>(a); }
int initFeedbackAct(activity_t* a) { return initPage<34>(a); }
int initVehicleImgAct(activity_t* a) { return initPage<35>(a); }
int initClimateFeedbackAct(activity_t* a) { return initPage<36>(a); }

namespace {

// The member pointer picks the flag and its type, so one template serves the bools and the
// unsigned state. The value is copied under the lock.
template <typename T>
T answer(T keytest::pages::Record::*field)
{
    auto& r = keytest::pages::rec();
    std::lock_guard<std::mutex> lock(r.mutex);
    return r.*field;
}

}  // namespace

unsigned int getStateBeforeClimate(void)
{
    return answer(&keytest::pages::Record::stateBeforeClimate);
}

uint8_t hasOKButton(void)
{
    return answer(&keytest::pages::Record::okButton) ? 1 : 0;
}

uint8_t checkInFeedbackMode(void)
{
    return answer(&keytest::pages::Record::feedbackMode) ? 1 : 0;
}

void stopWaitingPage(void)
{
    keytest::pages::service("stopWaitingPage");
    // From here checkInFeedbackMode answers 0 until a test sets the mode again.
    keytest::pages::setFeedbackMode(false);
}

int is_in_info_box(void)
{
    return answer(&keytest::pages::Record::inInfoBox) ? 1 : 0;
}

void rcp_info_tap_inout_softkey(void)
{
    keytest::pages::service("rcp_info_tap_inout_softkey");
    // Tapping closes the box as far as is_in_info_box can tell, so code that asks again gets 0.
    keytest::pages::setInInfoBox(false);
}

int rcpMoveButtonPressed(void)
{
    keytest::pages::service("rcpMoveButtonPressed");
    return 1;
}

// 29 is the row of lockScreenAct. The recorded arguments are the control's address and then y, the
// same for the three touch functions.
void onLockScrenTouchDown(uiCtl_t* ctl, int y)
{
    keytest::pages::serviceOf(29, "onLockScrenTouchDown", {keytest::pages::pointerArg(ctl), y});
}

void onLockScreenTouchMove(uiCtl_t* ctl, int y)
{
    keytest::pages::serviceOf(29, "onLockScreenTouchMove", {keytest::pages::pointerArg(ctl), y});
}

void onLockScreenTouchUp(uiCtl_t* ctl, int y)
{
    keytest::pages::serviceOf(29, "onLockScreenTouchUp", {keytest::pages::pointerArg(ctl), y});
}

void setShowGoodbey(int flag)
{
    // 33 is the row of poweroffAct, so the call appears among that page's callbacks in the order
    // they happened.
    keytest::pages::serviceOf(33, "setShowGoodbey", {flag});
}

int initChargingScreen(void)
{
    // The charging screen functions belong to no page: they show up in serviceCalls but not in
    // calls().
    keytest::pages::service("initChargingScreen");
    return 0;
}

void deinitChargingScreen(void)
{
    keytest::pages::service("deinitChargingScreen");
}

int startChargingscreenAnimation(void)
{
    keytest::pages::service("startChargingscreenAnimation");
    return 0;
}

void stopChargingscreenAnimation(void)
{
    keytest::pages::service("stopChargingscreenAnimation");
}

namespace {

// Kept outside the Record and read without its mutex, hence the atomic access. reset does not
// change it, so a test that depends on it should set it first.
uint8_t powerOffButtonFlag;

}  // namespace

void setPowerOffButton(uint8_t flag)
{
    // Release here and acquire in the getter: a thread that reads the new flag also sees what was
    // written before it was set.
    __atomic_store_n(&powerOffButtonFlag, flag, __ATOMIC_RELEASE);
}

uint8_t getPowerOffButton(void)
{
    return __atomic_load_n(&powerOffButtonFlag, __ATOMIC_ACQUIRE);
}
