// The hero creator. The queue holds the page states still to build; the
// creator takes them front first and builds each page outside the lock, so
// that requestNewHero, run by the UI thread when a page opens, can reorder
// the rest meanwhile. The starting thread runs at top real-time priority
// while the creator runs at the lowest, so the bring-up and the UI are never
// held up by the background work.
#include "hero_creator.h"

#include "key_root.h"
#include "state.h"
#include "ui_activity.h"
#include "ui_log.h"
#include "ui_state_class.h"

#include <errno.h>
#include <sched.h>

#include <deque>

HeroNode heroNodes[HERO_NODE_COUNT];
// Set by the creator when it finds the queue empty and not reset in this code; from then on
// requestNewHero does nothing.
uint8_t heroCreatorDone;
// Guards heroCreateQueue and the setting of heroCreatorDone. It is not held during a build.
pthread_mutex_t heroCreatorMutex = PTHREAD_MUTEX_INITIALIZER;

namespace {

constexpr int kStarterPriority = 99;
constexpr int kCreatorPriority = 1;

struct NodeChildren {
    HeroIndex node;
    std::initializer_list<HeroIndex> children;
};

// The pages on the right are moved forward in the queue when the page on the left is requested. A
// page without a row has no children.
const NodeChildren kNodeTable[] = {
    {0, {16, 17}},
    {1, {15}},
    {2, {5}},
    {3, {6, 9}},
    {4, {14}},
    {6, {7, 8}},
    {9, {10, 11}},
    {11, {12, 13}},
    {15, {19, 20, 21, 22, 23, 24, 25, 26}},
    {16, {18}},
};

constexpr HeroIndex kInitialQueue[] = {1, 16, 17, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13,
                                       14, 15, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28};

std::deque<HeroIndex> heroCreateQueue(std::begin(kInitialQueue), std::end(kInitialQueue));

bool isBuilt(int state)
{
    uiStateEntry_t* row = getUiStateRow(state);
    return row != nullptr && isActivityCreated(row->activity);
}

// Real-time priorities only on the device: on a host, priority 99 could
// starve the machine.
bool realTimeAllowed(void)
{
    return !keyroot::onBoard();
}

void setScheduling(pthread_t thread, int policy, int priority)
{
    sched_param param{};
    param.sched_priority = priority;
    const int result = pthread_setschedparam(thread, policy, &param);
    if (result != 0) {
        UI_LOG_WARN("[%s][%d]:set scheduling %d/%d failed: %d\n", policy, priority, result);
    }
}

// Owns its argument: it copies the starter's id out and frees the memory.
void* heroCreatorThread(void* argument)
{
    const pthread_t starter = *static_cast<pthread_t*>(argument);
    delete static_cast<pthread_t*>(argument);
    for (;;) {
        // Stays 0 in the pass that finds the queue empty. That pass sets heroCreatorDone and then
        // still builds page 0 if needed, which kInitialQueue leaves out.
        int state = 0;
        pthread_mutex_lock(&heroCreatorMutex);
        const bool done = __atomic_load_n(&heroCreatorDone, __ATOMIC_ACQUIRE) != 0;
        if (done) {
            pthread_mutex_unlock(&heroCreatorMutex);
            break;
        }
        if (heroCreateQueue.empty()) {
            // Set under the mutex, where requestNewHero tests it, so a request cannot refill a
            // queue that nobody will read again.
            __atomic_store_n(&heroCreatorDone, 1, __ATOMIC_RELEASE);
        } else {
            state = heroCreateQueue.front();
            heroCreateQueue.pop_front();
        }
        pthread_mutex_unlock(&heroCreatorMutex);
        // The page may have been built since it was queued, by the UI thread or by this one when a
        // request listed a page still under construction.
        if (!isBuilt(state)) {
            createActivityForState(getUiStateRow(state), 0, 0);
        }
    }
    setAllCreateStatus(1);
    if (realTimeAllowed()) {
        // Returns the starter to normal scheduling, so that thread must still exist when the
        // creator finishes.
        setScheduling(starter, SCHED_OTHER, 0);
    }
    return nullptr;
}

}  // namespace

HeroNode::HeroNode() = default;
HeroNode::~HeroNode() = default;

// Clears all nodes first, so a repeated call gives the same table instead of doubled children.
void initHeroNodes(void)
{
    for (HeroNode& node : heroNodes) {
        node.children.clear();
    }
    for (const NodeChildren& row : kNodeTable) {
        heroNodes[row.node].children.assign(row.children.begin(), row.children.end());
    }
}

void startHeroCreator(void)
{
    initHeroNodes();
    const pthread_t self = pthread_self();
    bool realTime = realTimeAllowed();
    if (realTime) {
        sched_param param{};
        param.sched_priority = kStarterPriority;
        if (pthread_setschedparam(self, SCHED_RR, &param) == EPERM) {
            UI_LOG_WARN("[%s][%d]:real-time scheduling refused, creating pages at default priority\n");
            realTime = false;
        }
    } else {
        UI_LOG_INFO("[%s][%d]:simulated board: scheduling SCHED_RR %d and %d skipped\n", kStarterPriority,
                    kCreatorPriority);
    }
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    // Nobody joins the creator; detached, it frees its resources by itself when it ends.
    pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
    if (realTime) {
        sched_param param{};
        param.sched_priority = kCreatorPriority;
        // Without this the policy and priority set below would be ignored, and the creator would
        // inherit the starter's priority 99.
        pthread_attr_setinheritsched(&attr, PTHREAD_EXPLICIT_SCHED);
        pthread_attr_setschedpolicy(&attr, SCHED_RR);
        pthread_attr_setschedparam(&attr, &param);
    }
    pthread_t thread;
    // On the heap because the creator may read it after this function has returned.
    pthread_t* starter = new pthread_t(self);
    int result = pthread_create(&thread, &attr, heroCreatorThread, starter);
    if (result == EPERM && realTime) {
        UI_LOG_WARN("[%s][%d]:real-time creator refused, creating pages at default priority\n");
        // The starter drops its own priority before the second attempt, since the new thread now
        // inherits whatever the starter has. The failed attempt ran no thread, so the heap copy is
        // still unused.
        setScheduling(self, SCHED_OTHER, 0);
        pthread_attr_setinheritsched(&attr, PTHREAD_INHERIT_SCHED);
        result = pthread_create(&thread, &attr, heroCreatorThread, starter);
    }
    pthread_attr_destroy(&attr);
    if (result != 0) {
        UI_LOG_WARN("[%s][%d]:create hero creator failed: %d\n", result);
        // No thread took the copy over, so it is freed here.
        delete starter;
    }
}

// Rebuilds the queue from all unbuilt pages: s, its right-hand neighbour among the main pages, its
// children, then the rest in ascending order. With nothing built and main_hero_count() at 5, a
// request for 3 gives 3, 4, 6, 9, then 0, 1, 2, 5, 7 and so on.
void requestNewHero(int s)
{
    pthread_mutex_lock(&heroCreatorMutex);
    // The range check has to come before s indexes heroNodes and marked.
    if (__atomic_load_n(&heroCreatorDone, __ATOMIC_ACQUIRE) != 0 || s < 0 || s >= HERO_NODE_COUNT) {
        pthread_mutex_unlock(&heroCreatorMutex);
        return;
    }
    heroCreateQueue.clear();
    // Keeps a page queued by an earlier rule from being queued again by a later one.
    bool marked[HERO_NODE_COUNT] = {};
    auto queue = [&marked](int state) {
        heroCreateQueue.push_back(state);
        marked[state] = true;
    };
    if (!isBuilt(s)) {
        queue(s);
    }
    const int maxMainHeroIndex = main_hero_count() - 1;
    if (s >= 1 && s < maxMainHeroIndex && !isBuilt(s + 1)) {
        queue(s + 1);
    }
    for (HeroIndex child : heroNodes[s].children) {
        if (!isBuilt(child) && !marked[child]) {
            queue(child);
        }
    }
    for (int state = 0; state < HERO_NODE_COUNT; ++state) {
        if (!isBuilt(state) && !marked[state]) {
            queue(state);
        }
    }
    pthread_mutex_unlock(&heroCreatorMutex);
}

// A copy taken under the mutex; the creator may shorten the real queue as soon as it is released.
std::vector<HeroIndex> heroCreateQueueSnapshot(void)
{
    pthread_mutex_lock(&heroCreatorMutex);
    std::vector<HeroIndex> snapshot(heroCreateQueue.begin(), heroCreateQueue.end());
    pthread_mutex_unlock(&heroCreatorMutex);
    return snapshot;
}

// Needs no mutex: the acquire load pairs with the creator's release store.
bool isHeroCreatorDone(void)
{
    return __atomic_load_n(&heroCreatorDone, __ATOMIC_ACQUIRE) != 0;
}
