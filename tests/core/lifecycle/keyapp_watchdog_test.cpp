// keyapp's main thread as the watchdog supervisor, seen from the board: it
// feeds "/dev/watchdog" from the start, every 2 s, and stops feeding while a
// supervised call hangs past its budget. A call is hung through a board
// attribute whose write blocks until the test lets it through.
#include "full_fifo.h"
#include "keyapp_fixture.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <set>
#include <string>

namespace {

using keytest::waitFor;

constexpr const char* kFbBlank = "/sys/class/graphics/fb0/blank";
// The lifecycle thread's budget per step and the supervisor's check cycle.
constexpr unsigned kLifecycleBudgetS = 10;
constexpr unsigned kCheckCycleS = 2;

class KeyappWatchdog : public keytest::KeyappFixture {
protected:
    // Times the board's watchdog has been fed.
    size_t fed() const { return feeding().count; }

    struct Feeding {
        size_t count;
        long long atMs;  // when the last feed was written
    };
    Feeding feeding() const
    {
        struct stat st;
        if (stat(board.path(keytest::kWatchdog).c_str(), &st) != 0) {
            return Feeding{0, 0};
        }
        return Feeding{static_cast<size_t>(st.st_size), st.st_mtim.tv_sec * 1000LL + st.st_mtim.tv_nsec / 1000000};
    }

    // The thread ids reported dead in the log since the byte offset from.
    std::vector<std::string> deadThreads(size_t from) const
    {
        static const std::string before = "thread with id: ";
        static const std::string after = " is dead";
        const std::string log = key->log();
        std::vector<std::string> ids;
        for (size_t at = log.find(before, from); at != std::string::npos; at = log.find(before, at + 1)) {
            const size_t id = at + before.size();
            const size_t end = log.find(after, id);
            if (end != std::string::npos && log.find('\n', id) > end) {
                ids.push_back(log.substr(id, end - id));
            }
        }
        return ids;
    }
};

TEST_F(KeyappWatchdog, FeedingStartsWhileTheLifecycleIsStillStartingAndRepeatsEveryTwoSeconds)
{
    // The lifecycle hangs on switching the display on, before the run state.
    keytest::FullFifo display(board.path(kFbBlank));
    ASSERT_TRUE(display.ready());
    ASSERT_TRUE(display.fill());
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_NE(std::string::npos, key->waitLog("enable display")) << key->log();
    ASSERT_TRUE(waitFor([&] { return fed() > 0; })) << "the supervisor does not wait for the start-up";
    EXPECT_EQ(std::string::npos, board.read(keytest::kWatchdog).find_first_not_of('1'));
    EXPECT_FALSE(keytest::contains(key->log(), "onEnterRun")) << "the lifecycle is still held";

    EXPECT_EQ("0", display.waitWritten("0"));
    ASSERT_NE(std::string::npos, key->waitLog("build time: ")) << key->log();
    // Two feeds in a row a check cycle apart, as the file's modification
    // times tell: they are taken when the key writes, however late the test
    // looks.
    Feeding last = feeding();
    ASSERT_TRUE(waitFor([&] { return feeding().count > last.count; }));
    last = feeding();
    Feeding next{};
    ASSERT_TRUE(waitFor([&] { return (next = feeding()).count > last.count; }, 8000));
    const long long feeds = static_cast<long long>(next.count - last.count);
    EXPECT_GE((next.atMs - last.atMs) / feeds, kCheckCycleS * 1000 - 50) << feeds << " feeds";
}

TEST_F(KeyappWatchdog, AHungLifecycleStepStopsTheFeedingWithinItsBudgetUntilItReturns)
{
    // The lifecycle hangs on locking the power switch before the suspend.
    keytest::FullFifo pswitch(board.path(keytest::kPswitchLock));
    ASSERT_TRUE(pswitch.ready());
    ASSERT_NO_FATAL_FAILURE(startToRun());
    ASSERT_TRUE(pswitch.fill());
    const size_t mark = key->log().size();
    ASSERT_NO_FATAL_FAILURE(pressOnOff());
    const size_t hung = key->waitLog("lock pswitch", mark);
    ASSERT_NE(std::string::npos, hung) << key->log().substr(mark);
    const size_t fedWhenHung = fed();

    // Fed while the step is within its budget, then no more: at most one
    // feed a check until the budget is spent, counted from before the hang
    // was seen.
    ASSERT_TRUE(waitFor([&] { return !deadThreads(hung).empty(); }, 60000)) << key->log().substr(hung);
    const size_t fedWhenDead = fed();
    EXPECT_LE(fedWhenDead - fedWhenHung, size_t{kLifecycleBudgetS / kCheckCycleS});
    ASSERT_TRUE(waitFor([&] { return deadThreads(hung).size() >= 2; }, 60000)) << key->log().substr(hung);
    EXPECT_EQ(fedWhenDead, fed()) << "no feed while the step hangs";
    const std::vector<std::string> dead = deadThreads(hung);
    EXPECT_EQ(1u, std::set<std::string>(dead.begin(), dead.end()).size()) << "the lifecycle thread alone";
    EXPECT_TRUE(keytest::contains(key->log().substr(hung), "at least one thread is dead -> no kick of watchdog"));
    EXPECT_FALSE(keytest::contains(key->log().substr(mark), "changing lifecycle state: 8 -> 6"));

    // Once the write goes through, the step ends and the feeding resumes.
    EXPECT_EQ("1", pswitch.waitWritten("1"));
    ASSERT_NE(std::string::npos, key->waitLog("changing lifecycle state: 8 -> 6", hung)) << key->log().substr(hung);
    EXPECT_EQ("mem", powerState());
    EXPECT_TRUE(waitFor([&] { return fed() > fedWhenDead; }));
}

}  // namespace
