// The page base: registrations, the listener's filter, the lifecycle steps every page shares.
#include "page_base.h"

#include "activity_prepare.h"
#include "page_slots.h"
#include "state.h"

namespace {

// Stands in for a null onExit, so the activity's onExit can be called without a test.
void exitNothing(activity_t*) {}

int eventNothing(int, void*)
{
    return 0;
}

bool handlerMayRun(const PageBase* page, PageHandlerWhen when)
{
    switch (when) {
    case PAGE_WHILE_APPEARED:
        return page->isAppeared != 0;
    case PAGE_ONCE_INITIALISED:
        return page->isInitialised != 0;
    case PAGE_ALWAYS:
        return true;
    }
    // Reached only by a value outside the enum; such a handler does not run.
    return false;
}

void registerWith(const PageBase* page, void* owner)
{
    for (size_t i = 0; i < page->registrationCount; ++i) {
        const PageRegistration& r = page->registrations[i];
        registerListener(owner, r.types, r.actions, page->listener);
    }
}

// Has to pass the same owner, masks and listener as registerWith, so the table must not change
// between the two.
void unregisterWith(const PageBase* page, void* owner)
{
    for (size_t i = 0; i < page->registrationCount; ++i) {
        const PageRegistration& r = page->registrations[i];
        unregisterListener(owner, r.types, r.actions, page->listener);
    }
}

}  // namespace

int pageInit(activity_t* activity, int (*prepare)(activity_t* activity), const PageCallbacks& callbacks)
{
    const int result = prepare(activity);
    // Set after prepare, so nothing it writes to these fields survives, and set whatever prepare
    // returns.
    activity->onCreate = callbacks.onCreate;
    activity->willAppear = callbacks.willAppear;
    activity->onStart = callbacks.onStart;
    activity->onStop = callbacks.onStop;
    activity->onExit = callbacks.onExit != nullptr ? callbacks.onExit : exitNothing;
    activity->onEvent = callbacks.onEvent != nullptr ? callbacks.onEvent : eventNothing;
    activity->onMouse = callbacks.onMouse;
    return result;
}

int pageCreate(PageBase* page, activity_t* activity, void (*build)(activity_t* activity))
{
    if (onCreateSanityCheck(activity) != 0) {
        return 1;
    }
    // Building comes before registering, so the first event already finds the widgets and the flag
    // that PAGE_ONCE_INITIALISED handlers wait for. Without build the flag stays as it was.
    if (build != nullptr) {
        build(activity);
        page->isInitialised = 1;
    }
    pageRegister(page, activity);
    return 0;
}

int pageCreateBuiltOnAppear(PageBase* page, activity_t* activity)
{
    const int result = pageCreate(page, activity, nullptr);
    if (result == 0) {
        // pageCreate leaves the flag alone when it has no build. A 1 left by an earlier activity
        // would make pageBuildOnAppear skip build on the new window.
        page->isInitialised = 0;
    }
    return result;
}

void pageBuildOnAppear(PageBase* page, activity_t* activity, void (*build)(activity_t* activity),
                       void (*reuse)(activity_t* activity))
{
    if (page->isInitialised == 0) {
        build(activity);
        page->isInitialised = 1;
    } else if (reuse != nullptr) {
        reuse(activity);
    }
}

void pageTearDown(PageBase* page, void (*destroy)(void))
{
    destroy();
    page->isInitialised = 0;
}

// Unlike in pageCreate, build must not be null. The owner stays untouched until pageRegister.
int pageCreateUnregistered(PageBase* page, activity_t* activity, void (*build)(activity_t* activity))
{
    if (onCreateSanityCheck(activity) != 0) {
        return 1;
    }
    build(activity);
    page->isInitialised = 1;
    return 0;
}

// The activity is not stored in page->owner, which holds just one, so pageUnregister can't undo
// this. Each activity has to go through pageExitShared itself, and isInitialised is left to the
// page.
int pageCreateShared(PageBase* page, activity_t* activity)
{
    if (onCreateSanityCheck(activity) != 0) {
        return 1;
    }
    registerWith(page, activity);
    return 0;
}

void pageExitShared(PageBase* page, activity_t* activity)
{
    unregisterWith(page, activity);
}

void pageRegister(PageBase* page, void* owner)
{
    // One owner is remembered at a time: pageUnregister removes the registrations of the owner
    // given last.
    page->owner = owner;
    registerWith(page, owner);
}

void pageUnregister(PageBase* page)
{
    // Makes a second call, or one without a registration, do nothing.
    if (page->owner == nullptr) {
        return;
    }
    unregisterWith(page, page->owner);
    page->owner = nullptr;
}

void pageAppeared(PageBase* page)
{
    page->isAppeared = 1;
}

void pageDisappeared(PageBase* page)
{
    page->isAppeared = 0;
}

int pageHandleEvent(PageBase* page, uint32_t type, uint32_t action, intptr_t argument)
{
    // The search goes on after a match, so several handlers for one event run in table order.
    // Masks are not tested bit by bit: action 3 does not run a handler for action 1.
    for (size_t i = 0; i < page->handlerCount; ++i) {
        const PageHandler& h = page->handlers[i];
        if (h.type != type || h.action != action || !handlerMayRun(page, h.when)) {
            continue;
        }
        // Taken anew for each handler. The mutex is not recursive, so a handler that takes a
        // PageLock on its own page would block forever.
        pthread_mutex_lock(&page->mutex);
        h.run(argument);
        pthread_mutex_unlock(&page->mutex);
    }
    return 0;
}

int pageHandleEventAndDump(PageBase* page, uint32_t type, uint32_t action, intptr_t argument, int uiState,
                           void (*dump)(void))
{
    pageHandleEvent(page, type, action, argument);
    // Read after the handlers, so a state they switched to counts. The page mutex is free again
    // here, and dump may take it.
    if (getCurrentUiState() == uiState) {
        dump();
    }
    return 0;
}
