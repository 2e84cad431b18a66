// What every page and overlay shares: its state block, its registrations
// with the info manager, the filter of its listener and its page mutex.
//
// A page keeps one PageBase beside its widgets and one table of the events
// it acts on:
//
//     const PageRegistration kRegistrations[] = {{EC_RKE, UR_CODING | UR_RANGE}, {EC_CONNECTION, 1}};
//     const PageHandler kHandlers[] = {
//         {EC_RKE, UR_CODING, PAGE_ONCE_INITIALISED, retext},   // re-texts even while hidden
//         {EC_RKE, UR_RANGE, PAGE_WHILE_APPEARED, refreshRange},
//     };
//     int hero_event_notify(void*, uint32_t type, uint32_t action, intptr_t argument);
//     PageBase page = makePageBase("Hero3", kRegistrations, kHandlers, hero_event_notify);
//
//     int hero_event_notify(void*, uint32_t type, uint32_t action, intptr_t argument)
//     { return pageHandleEvent(&page, type, action, argument); }
//     int onCreate(int, activity_t* a) { return pageCreate(&page, a, buildWidgets); }
//     void willAppear(activity_t*) { { PageLock lock(&page); refreshAll(); } pageAppeared(&page); }
//     void onStop(activity_t*) { pageDisappeared(&page); }
//     void onExit(activity_t*) { pageUnregister(&page); }
//
// The info manager merges one owner's registrations into one mask pair, so
// a listener also gets the bits of the page's other registrations: a
// handler runs only for its own type and action, compared by equality.
#pragma once

#include "activity.h"
#include "im_events.h"
#include "mutex_lock.h"
#include "vehicle_update_record.h"

#include <pthread.h>
#include <stddef.h>
#include <stdint.h>

// One registration with the info manager: a type mask and an action mask.
struct PageRegistration {
    uint32_t types;
    uint32_t actions;
};

// When a handler may run.
enum PageHandlerWhen {
    // Data refreshes: only while the page is on screen.
    PAGE_WHILE_APPEARED,
    // Language and layout: once the widgets exist, shown or not.
    PAGE_ONCE_INITIALISED,
    // Pages whose own rules say when (the lock screen's charging ring).
    PAGE_ALWAYS,
};

struct PageHandler {
    uint32_t type;
    uint32_t action;
    PageHandlerWhen when;
    void (*run)(intptr_t argument);
};

struct PageBase {
    // The log tag: each line is "<tag>: <value>".
    const char* tag;
    const PageRegistration* registrations;
    size_t registrationCount;
    const PageHandler* handlers;
    size_t handlerCount;
    event_notify_callback_t listener;
    // The owner given at registration, kept for the unregistration; null
    // while not registered.
    void* owner;
    // The widgets exist; the page is on screen.
    uint8_t isInitialised;
    uint8_t isAppeared;
    // Held by one refresh at a time, never nested.
    pthread_mutex_t mutex;
};

// The page's base over its two tables.
template <size_t R, size_t H>
PageBase makePageBase(const char* tag, const PageRegistration (&registrations)[R], const PageHandler (&handlers)[H],
                      event_notify_callback_t listener)
{
    return PageBase{tag, registrations, R, handlers, H, listener, nullptr, 0, 0, PTHREAD_MUTEX_INITIALIZER};
}

// The base of a page whose listener filters its events itself: no handler
// table.
template <size_t R>
PageBase makePageBase(const char* tag, const PageRegistration (&registrations)[R], event_notify_callback_t listener)
{
    return PageBase{tag, registrations, R, nullptr, 0, listener, nullptr, 0, 0, PTHREAD_MUTEX_INITIALIZER};
}

// The base of a page or overlay that hears no events, whose callbacks alone
// drive it (the dialog, the feedback and climate waiting overlays): its tag
// for its log lines and dump and its page mutex; no registrations and no
// handler table, so pageCreate only builds and pageUnregister has nothing to
// remove.
inline PageBase makePageBase(const char* tag)
{
    return PageBase{tag, nullptr, 0, nullptr, 0, nullptr, nullptr, 0, 0, PTHREAD_MUTEX_INITIALIZER};
}

// The callbacks of a page's activity record. A null onExit does nothing
// and a null onEvent answers 0; willAppear and onMouse stay as given, null
// where the page has none.
struct PageCallbacks {
    int (*onCreate)(int position, activity_t* activity) = nullptr;
    void (*willAppear)(activity_t* activity) = nullptr;
    void (*onStart)(activity_t* activity) = nullptr;
    void (*onStop)(activity_t* activity) = nullptr;
    void (*onExit)(activity_t* activity) = nullptr;
    int (*onEvent)(int id, void* argument) = nullptr;
    void (*onMouse)(int action, int x, int y) = nullptr;
};

// The body of a page's init function: prepares the activity with prepare
// and sets its callbacks. prepare's result.
int pageInit(activity_t* activity, int (*prepare)(activity_t* activity), const PageCallbacks& callbacks);

// onCreate: 1 when the activity or its window is missing (nothing else
// happens); else build (may be null) runs on the activity, the page is
// initialised when build was given, and the registrations are made with the
// activity as owner. 0.
int pageCreate(PageBase* page, activity_t* activity, void (*build)(activity_t* activity));
// onCreate of a page that builds its widgets on its first willAppear: as
// pageCreate without building, and the page counts as not initialised, so
// a new onCreate (the window's content went with the activity) builds anew.
int pageCreateBuiltOnAppear(PageBase* page, activity_t* activity);
// willAppear's first step on such a page: build runs on the activity once
// after each onCreate, and the page is initialised. A page that keeps its
// widgets from one appearance to the next across several activities gives
// reuse, which moves them onto this activity's window instead.
void pageBuildOnAppear(PageBase* page, activity_t* activity, void (*build)(activity_t* activity),
                       void (*reuse)(activity_t* activity) = nullptr);
// onStop of a page whose widgets go with it, or onExit of a page built on
// its appearance whose window's widgets go with the activity: destroy runs
// (it drops the widgets, or the page's pointers to them), and the page is
// no longer initialised (the next willAppear builds anew).
void pageTearDown(PageBase* page, void (*destroy)(void));
// onCreate of an overlay that is registered only while it is shown: as
// pageCreate without the registrations, which its onStart makes with
// pageRegister and its onStop removes with pageUnregister.
int pageCreateUnregistered(PageBase* page, activity_t* activity, void (*build)(activity_t* activity));
// onCreate and onExit of a page whose one widget set serves several
// activities, each registered as its own owner with the same masks and
// listener.
int pageCreateShared(PageBase* page, activity_t* activity);
void pageExitShared(PageBase* page, activity_t* activity);
// Makes the page's registrations with owner (again: the info manager merges
// them).
void pageRegister(PageBase* page, void* owner);
// Removes them with the owner, masks and listener they were made with.
void pageUnregister(PageBase* page);

void pageAppeared(PageBase* page);
void pageDisappeared(PageBase* page);

// Holds the page mutex for its scope.
class [[nodiscard]] PageLock : public MutexLock {
public:
    explicit PageLock(PageBase* page) : MutexLock(&page->mutex) {}
};

// The listener's body: runs, under the page mutex, each handler whose type
// and action equal the event's and whose condition holds. 0.
int pageHandleEvent(PageBase* page, uint32_t type, uint32_t action, intptr_t argument);
// The listener's body of a main page that dumps on every event while its
// UI state is the current one, also after events that changed nothing on
// it: pageHandleEvent, then dump (outside the page mutex). 0.
int pageHandleEventAndDump(PageBase* page, uint32_t type, uint32_t action, intptr_t argument, int uiState,
                           void (*dump)(void));
