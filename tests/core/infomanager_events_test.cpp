// Change events through the toolkit's real window time-out queue, with the
// test thread pumping the loop as the UI thread.
#include "infomanager_fixture.h"

#include "im_events.h"
#include "temp_board.h"

#include <gtest/gtest.h>

#include <string.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

using namespace imtest;

// The event queue outlives a single test, so it is pumped empty at both ends. The listeners of a
// test are locals of its body and are gone by the time TearDown pumps.
class InfoManagerEvents : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Nothing of an earlier test is left queued.
        pumpFor(5);
    }
    void TearDown() override { pumpFor(5); }
};

struct Registration {
    uint32_t types;
    uint32_t actions;
};

// The registrations and then the unregistrations are applied to one listener. After that a single
// event of the given type and action is sent, and delivered says whether the listener must get it.
struct MaskCase {
    const char* what;
    std::vector<Registration> registrations;  // one listener, merged in order
    std::vector<Registration> unregistrations;
    uint32_t type;
    uint32_t action;
    bool delivered;
};

// Merging joins the types and the actions separately, so the pairing is lost: 0x22 and 1 give 0x23
// for both types. Connection action 2 therefore passes although it was only asked for with EC_RKE,
// while action 4 shares no bit with 0x23. Unregistering clears bits in the same way and leaves
// action 1 for connection.
const MaskCase kMaskCases[] = {
    {"action mask selects the update bit", {{EC_RKE, 0x80}}, {}, EC_RKE, 0x80, true},
    {"another update bit is not delivered", {{EC_RKE, 0x80}}, {}, EC_RKE, 0x02, false},
    {"action mask 0 takes every action", {{EC_RKE, 0}}, {}, EC_RKE, 0x02, true},
    {"event action 0 reaches every matching type", {{EC_RKE, 0x80}}, {}, EC_RKE, 0, true},
    {"type mask must match", {{EC_RKE, 0}}, {}, EC_BATT, 0, false},
    {"merged masks: action 2 of connection", {{EC_RKE, 0x22}, {EC_CONNECTION, 1}}, {}, EC_CONNECTION, 2, true},
    {"merged masks: action 4 of connection", {{EC_RKE, 0x22}, {EC_CONNECTION, 1}}, {}, EC_CONNECTION, 4, false},
    {"partly unregistered keeps the rest",
     {{EC_RKE, 0x22}, {EC_CONNECTION, 1}}, {{EC_RKE, 0x22}}, EC_CONNECTION, 1, true},
    {"partly unregistered drops its bits",
     {{EC_RKE, 0x22}, {EC_CONNECTION, 1}}, {{EC_RKE, 0x22}}, EC_RKE, 0x02, false},
    {"fully unregistered gets nothing",
     {{EC_RKE, 0x22}, {EC_CONNECTION, 1}}, {{EC_RKE, 0x22}, {EC_CONNECTION, 1}}, EC_CONNECTION, 1, false},
    {"connection listener with action 1 skips receiving events", {{EC_CONNECTION, 1}}, {}, EC_CONNECTION, 2, false},
};

TEST_F(InfoManagerEvents, TypeAndActionMasksAndTheirMerging)
{
    for (const MaskCase& c : kMaskCases) {
        SCOPED_TRACE(c.what);
        Listener l;
        for (const Registration& r : c.registrations) {
            // Owner and callback are the same each time, so a second call widens the existing
            // entry instead of adding another.
            l.listen(r.types, r.actions);
        }
        for (const Registration& r : c.unregistrations) {
            // This takes away only the masks of the row. Listener::stop would clear every bit and
            // hide what a partial removal leaves.
            unregister_event_notify(&l, r.types, r.actions, &Listener::callback);
        }
        Listener witness;  // proves the event was delivered at all
        witness.listen(0xFF, 0);
        add_event_notify(c.type, c.action, 0);
        ASSERT_TRUE(pumpUntil([&] { return witness.count() == 1; }));
        // The count is final here: pumpUntil looks at the witness only between passes, when the
        // event's round over the listeners is complete.
        EXPECT_EQ(c.delivered ? 1u : 0u, l.count());
        if (c.delivered) {
            const Delivered d = l.got()[0];
            EXPECT_EQ(c.type, d.type);
            EXPECT_EQ(c.action, d.action);
            EXPECT_EQ(&l, d.owner);
        }
    }
    // Every registration of the table is gone: one listener of (owner, cb).
    std::lock_guard<std::recursive_mutex> lock(getInfoManager()->registration_mutex);
    // The destructors of both listeners unregister at the end of each row, so an empty list shows
    // that neither merged nor already removed entries stay behind.
    EXPECT_EQ(nullptr, getInfoManager()->listeners);
}

TEST_F(InfoManagerEvents, PausedEventsAreKeptAndDeliveredInOrderOnResume)
{
    Listener l;
    l.listen(EC_CLOCK | EC_BATT, 0);
    // Queued while delivery is still on, but nothing runs until the loop is pumped, so the pause
    // below catches this event too.
    add_event_notify(EC_CLOCK, 0, 1);
    pause_event_delivery();
    add_event_notify(EC_BATT, 0, 2);
    add_event_notify(EC_CLOCK, 0, 3);
    // This gives the time-out already posted a chance to run, which makes the zero count below
    // mean something.
    pumpFor(30);
    // The first was posted before the pause, but its run came after it.
    EXPECT_EQ(0u, l.count());
    resume_event_delivery();
    ASSERT_TRUE(pumpUntil([&] { return l.count() == 3; }));
    std::vector<intptr_t> order;
    for (const Delivered& d : l.got()) {
        order.push_back(d.argument);
    }
    EXPECT_EQ((std::vector<intptr_t>{1, 2, 3}), order);
}

// The owner must be a Listener, since the event is recorded through Listener::callback first. Only
// argument 2 pauses, so the events after it do not pause again when they are delivered on resume.
int pausingListener(void* owner, uint32_t type, uint32_t action, intptr_t argument)
{
    Listener::callback(owner, type, action, argument);
    if (argument == 2) {
        pause_event_delivery();
    }
    return 0;
}

TEST_F(InfoManagerEvents, PauseFromInsideACallbackStopsAfterThatEventsRound)
{
    Listener pauser;
    Listener other;
    // Registered with its own callback, which Listener::stop does not name. The destructor would
    // leave this entry in the list, hence the explicit unregister at the end of the test.
    register_event_notify(&pauser, EC_CLOCK, 0, pausingListener);
    other.listen(EC_CLOCK, 0);
    for (intptr_t i = 1; i <= 4; ++i) {
        add_event_notify(EC_CLOCK, 0, i);
    }
    // Events 1 and 2 get through, and the pause made during event 2 holds back 3 and 4.
    ASSERT_TRUE(pumpUntil([&] { return other.count() == 2; }));
    pumpFor(30);
    EXPECT_EQ(2u, pauser.count());
    EXPECT_EQ(2u, other.count()) << "the round of the pausing event still reaches every listener";
    // Added while still paused: it has to line up behind 3 and 4 instead of overtaking them on
    // resume.
    add_event_notify(EC_CLOCK, 0, 5);
    resume_event_delivery();
    ASSERT_TRUE(pumpUntil([&] { return other.count() == 5; }));
    std::vector<intptr_t> order;
    for (const Delivered& d : other.got()) {
        order.push_back(d.argument);
    }
    EXPECT_EQ((std::vector<intptr_t>{1, 2, 3, 4, 5}), order);
    unregister_event_notify(&pauser, EC_CLOCK, 0, pausingListener);
}

TEST_F(InfoManagerEvents, TwoQuickEventsArriveInOneDispatcherRun)
{
    Listener l;
    l.listen(EC_TIME_REFRESH | EC_CLOCK, 0);
    notify_clock_events();
    // Just one pass, because the test is about both events coming out of the same run. A pumpUntil
    // would also accept two runs.
    pumpOnce();
    ASSERT_EQ(2u, l.count());
    EXPECT_EQ(static_cast<uint32_t>(EC_CLOCK), l.got()[0].type);
    EXPECT_EQ(static_cast<uint32_t>(EC_TIME_REFRESH), l.got()[1].type);
}

TEST_F(InfoManagerEvents, EventsFromFourThreadsEachDeliveredOnceInOrderOnTheUiThread)
{
    constexpr int kThreads = 4;
    constexpr int kEach = 200;
    Listener l;
    l.listen(EC_BATT, 0);
    std::vector<std::thread> producers;
    for (int t = 0; t < kThreads; ++t) {
        producers.emplace_back([t] {
            for (int i = 0; i < kEach; ++i) {
                // The argument carries the producer and its running number: 3017 is event 17 of
                // thread 3. This works as long as kEach stays at or below 1000.
                add_event_notify(EC_BATT, 0, t * 1000 + i);
            }
        });
    }
    // The loop is pumped while the producers are still adding. The result is kept and asserted
    // only after the joins, because returning early with joinable threads would end the process
    // through std::terminate.
    const bool all = pumpUntil([&] { return l.count() >= kThreads * kEach; }, 10000);
    for (std::thread& p : producers) {
        p.join();
    }
    ASSERT_TRUE(all);
    // A few more passes, so that an event delivered twice would show up in the exact count below.
    pumpFor(20);
    const std::vector<Delivered> got = l.got();
    ASSERT_EQ(static_cast<size_t>(kThreads * kEach), got.size());
    // The next number expected from each thread. Order is only promised within one producer; how
    // the four interleave is left open.
    int next[kThreads] = {};
    for (const Delivered& d : got) {
        EXPECT_TRUE(pthread_equal(d.thread, pthread_self()));
        const int t = static_cast<int>(d.argument / 1000);
        ASSERT_EQ(next[t], d.argument % 1000) << "thread " << t;
        ++next[t];
    }
}

// A listener table whose entries change the registrations while an event
// is being delivered to them.
struct Reentrant {
    std::vector<std::string> calls;
    // Each number serves twice: its address is the owner it is registered under, and its value is
    // the name written to calls.
    int selfRemover = 1, nextRemover = 2, removed = 3, registrar = 4, added = 5;
};

// A listener is handed only its owner, so the shared record is reached through this pointer. It
// must be set before the first event is delivered to reentrantListener.
Reentrant* g_reentrant = nullptr;

int reentrantListener(void* owner, uint32_t, uint32_t, intptr_t)
{
    Reentrant& r = *g_reentrant;
    const int who = *static_cast<int*>(owner);
    r.calls.push_back(std::to_string(who));
    if (who == r.selfRemover) {
        unregister_event_notify(owner, EC_CLOCK, 0, reentrantListener);
    } else if (who == r.nextRemover) {
        // Removes the entry that comes next in the running round. A delivery loop that had already
        // taken hold of it would still call it, or follow a pointer to a freed entry.
        unregister_event_notify(&r.removed, EC_CLOCK, 0, reentrantListener);
    } else if (who == r.registrar && r.calls.size() < 5) {
        // The second round registers the same owner and callback again. That merges into the
        // existing entry, so 5 is still called only once.
        register_event_notify(&r.added, EC_CLOCK, 0, reentrantListener);
    }
    return 0;
}

TEST_F(InfoManagerEvents, ListenersMayUnregisterThemselvesOrTheNextOrRegisterDuringDelivery)
{
    Reentrant r;
    g_reentrant = &r;
    for (int* owner : {&r.selfRemover, &r.nextRemover, &r.removed, &r.registrar}) {
        register_event_notify(owner, EC_CLOCK, 0, reentrantListener);
    }
    add_event_notify(EC_CLOCK, 0, 0);
    ASSERT_TRUE(pumpUntil([&] { return r.calls.size() >= 3; }));
    pumpFor(10);
    // Listener 1 removes itself and the round still goes on to 2. Listener 3 is removed before its
    // turn, and 5, registered during the round, does not get the event being delivered.
    EXPECT_EQ((std::vector<std::string>{"1", "2", "4"}), r.calls);
    r.calls.clear();
    add_event_notify(EC_CLOCK, 0, 0);
    ASSERT_TRUE(pumpUntil([&] { return r.calls.size() >= 3; }));
    pumpFor(10);
    // Now 1 is gone as well, and 5 takes part at the end of the list.
    EXPECT_EQ((std::vector<std::string>{"2", "4", "5"}), r.calls);
    for (int* owner : {&r.nextRemover, &r.registrar, &r.added}) {
        unregister_event_notify(owner, EC_CLOCK, 0, reentrantListener);
    }
    std::lock_guard<std::recursive_mutex> lock(getInfoManager()->registration_mutex);
    EXPECT_EQ(nullptr, getInfoManager()->listeners);
    // The record is a local of this test, so the pointer must not outlive it.
    g_reentrant = nullptr;
}

TEST_F(InfoManagerEvents, VehicleEventCarriesItsOwnCopyOfTheRecordForEveryListener)
{
    Listener first;
    Listener second;
    first.listen(EC_RKE, UR_CLIMA);
    second.listen(EC_RKE, 0);
    up_all_t_tag record;
    for (size_t i = 0; i < sizeof record; ++i) {
        // Multiplying by 7 gives 256 different byte values before the pattern repeats, so a copy
        // that is shifted or cut short does not compare equal.
        reinterpret_cast<uint8_t*>(&record)[i] = static_cast<uint8_t>(i * 7);
    }
    const std::vector<uint8_t> sent(reinterpret_cast<uint8_t*>(&record),
                                    reinterpret_cast<uint8_t*>(&record) + sizeof record);
    add_event_notify(EC_RKE, UR_CLIMA, reinterpret_cast<intptr_t>(&record));
    // Wiped before the first pump: the listeners can only see the old bytes if add_event_notify
    // made its copy during the call.
    memset(&record, 0, sizeof record);  // the producer's record is its own again
    ASSERT_TRUE(pumpUntil([&] { return first.count() == 1 && second.count() == 1; }));
    for (Listener* l : {&first, &second}) {
        const Delivered d = l->got()[0];
        EXPECT_NE(reinterpret_cast<intptr_t>(&record), d.argument);
        EXPECT_EQ(sent, d.record);
    }
    // Only the addresses are compared. The bytes were saved by the callback during delivery, so
    // the event's copy is not read again here.
    EXPECT_EQ(first.got()[0].argument, second.got()[0].argument) << "one copy per event";
}

// A flood of vehicle data: what a newer event supersedes is folded into the
// pending one, in its place, and nothing else is.
TEST_F(InfoManagerEvents, ANewerEventFoldsOnlyIntoAPendingOneItSupersedes)
{
    Listener l;
    l.listen(EC_RKE | EC_CLOCK | EC_BATT | EC_CONNECTION | EC_TIME_REFRESH, 0);
    auto record = [](uint8_t fill) {
        up_all_t_tag r;
        memset(&r, fill, sizeof r);
        return r;
    };
    struct Queued {
        uint32_t type;
        uint32_t action;
        intptr_t argument;  // for EC_RKE the record's fill byte
    };
    // All sixteen are queued before the loop runs, so each one meets those before it still
    // pending. Three are folded: the second range, the second time refresh and the second UR_CL,
    // which leaves thirteen.
    const Queued queued[] = {
        {EC_RKE, UR_RANGE, 1},        {EC_RKE, UR_CLIMA, 2},        {EC_TIME_REFRESH, 0, 0},
        {EC_RKE, UR_RANGE, 3},        {EC_RKE, UR_CLIMA, 4},        {EC_CLOCK, 0, 0},
        {EC_TIME_REFRESH, 0, 0},      {EC_CONNECTION, 1, 1},        {EC_CONNECTION, 1, 1},
        {EC_RKE, UR_HARD_KEY, 5},     {EC_RKE, UR_HARD_KEY, 5},     {EC_BATT, 0, 50},
        {EC_BATT, 0, 50},             {EC_RKE, UR_CL, 6},           {EC_CLOCK, 0, 0},
        {EC_RKE, UR_CL, 7},
    };
    for (const Queued& q : queued) {
        if (q.type == EC_RKE) {
            // The record lives only for this block, which is enough because the event carries its
            // own copy.
            up_all_t_tag r = record(static_cast<uint8_t>(q.argument));
            add_event_notify(q.type, q.action, reinterpret_cast<intptr_t>(&r));
        } else {
            add_event_notify(q.type, q.action, q.argument);
        }
    }
    // The range and the central locking are whole states: the pending event
    // takes the newer record. Climate timers, hard-key answers, connection
    // changes, battery readings and clock ticks each stay; a time refresh
    // pending already reads the state the newer one was raised for.
    const std::vector<Queued> expected{
        {EC_RKE, UR_RANGE, 3},    {EC_RKE, UR_CLIMA, 2},    {EC_TIME_REFRESH, 0, 0}, {EC_RKE, UR_CLIMA, 4},
        {EC_CLOCK, 0, 0},         {EC_CONNECTION, 1, 1},    {EC_CONNECTION, 1, 1},   {EC_RKE, UR_HARD_KEY, 5},
        {EC_RKE, UR_HARD_KEY, 5}, {EC_BATT, 0, 50},         {EC_BATT, 0, 50},        {EC_RKE, UR_CL, 7},
        {EC_CLOCK, 0, 0},
    };
    ASSERT_TRUE(pumpUntil([&] { return l.count() >= expected.size(); }));
    pumpFor(10);
    const std::vector<Delivered> got = l.got();
    ASSERT_EQ(expected.size(), got.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(expected[i].type, got[i].type) << i;
        EXPECT_EQ(expected[i].action, got[i].action) << i;
        if (expected[i].type == EC_RKE) {
            // For EC_RKE the delivered argument is an address, so the record is rebuilt from its
            // fill byte and compared by content.
            const up_all_t_tag r = record(static_cast<uint8_t>(expected[i].argument));
            EXPECT_EQ(std::vector<uint8_t>(reinterpret_cast<const uint8_t*>(&r),
                                           reinterpret_cast<const uint8_t*>(&r) + sizeof r),
                      got[i].record)
                << i;
        } else {
            EXPECT_EQ(expected[i].argument, got[i].argument) << i;
        }
    }
}

// At 60 ms per event, the twelve events of the test below need about 720 ms in all, far more than
// one pass should hold the UI thread.
int slowListener(void*, uint32_t, uint32_t, intptr_t)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    return 0;
}

// Slow listeners: one pass of the loop delivers only its share, the next
// passes go on with the rest, each event once and in order.
TEST_F(InfoManagerEvents, DeliveryOfASlowBacklogIsSpreadOverPassesInOrder)
{
    Listener l;
    l.listen(EC_BATT, 0);
    // Only the address of this variable matters: it is the owner the slow callback is registered
    // under.
    int slow = 0;
    register_event_notify(&slow, EC_BATT, 0, slowListener);
    constexpr int kEvents = 12;
    for (int i = 0; i < kEvents; ++i) {
        add_event_notify(EC_BATT, 0, i);
    }
    pumpOnce();
    const size_t first = l.count();
    // At least one event must get through in each pass, however slow the listeners are, or the
    // backlog would never shrink.
    EXPECT_GE(first, 1u);
    EXPECT_LT(first, size_t{kEvents}) << "one pass delivered the whole backlog";
    pumpOnce();
    EXPECT_GT(l.count(), first) << "the next pass goes on";
    ASSERT_TRUE(pumpUntil([&] { return l.count() >= size_t{kEvents}; }, 10000));
    pumpFor(10);
    const std::vector<Delivered> got = l.got();
    ASSERT_EQ(size_t{kEvents}, got.size());
    for (int i = 0; i < kEvents; ++i) {
        EXPECT_EQ(i, got[i].argument);
    }
    unregister_event_notify(&slow, EC_BATT, 0, slowListener);
}

}  // namespace
