/*
 * Lets a test play the UI thread: it pumps the toolkit's event loop itself and then looks at what
 * its Listener objects recorded. Events may be added from other threads, but callbacks run inside
 * the pump calls, and a mutex guards each listener's record. Scenarios that need untouched
 * process-wide state run in a forked child, whose result comes back as its exit status. The file
 * helpers take board paths and resolve them through keyroot, so they work on the same files as the
 * code under test.
 */
#include "infomanager_fixture.h"

#include "im_events.h"

#include "key_root.h"

#include <lite/event_loop.h>

#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

namespace imtest {

namespace {

// The vehicle's year is compared in UTC and its time of day in local time;
// the tests fix the zone so that both are what they expect.
class FixedTimeZone : public ::testing::Environment {
public:
    void SetUp() override
    {
        setenv("TZ", "UTC0", 1);
        // The C library has to be told to read TZ again after it was changed.
        tzset();
    }
};

// Initialised before main, so the environment is in place when the tests start. gtest owns the
// object and deletes it.
const ::testing::Environment* const kTimeZone = ::testing::AddGlobalTestEnvironment(new FixedTimeZone);

}  // namespace

void inFreshProcess(const std::function<void()>& body)
{
    // Text still in the buffers would be copied into the child by fork and printed twice.
    fflush(stdout);
    fflush(stderr);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        body();
        fflush(stdout);
        // _exit leaves without running exit handlers, static destructors or the destructors of the
        // caller's frames. Those objects belong to the parent, which still uses them.
        _exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(pid, waitpid(pid, &status, 0));
    // Failures are counted in the child's memory, so the exit status is all the parent learns. A
    // child killed by a signal has not exited normally and fails here too.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "the scenario failed in its own process (see its lines above)";
}

void pumpOnce()
{
    lite_window_event_loop_non_cyclic(nullptr, 0);
}

bool pumpUntil(const std::function<bool()>& done, int timeoutMs)
{
    // Steady time, because some tests set the clock and a jump must not shorten or stretch the
    // wait.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) {
            // Asked once more, since the last pass or another thread may have fulfilled the
            // condition in the meantime.
            return done();
        }
        pumpOnce();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

void pumpFor(int ms)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
        pumpOnce();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

Listener::Listener() = default;

Listener::~Listener()
{
    stop();
}

void Listener::listen(uint32_t types, uint32_t actions)
{
    register_event_notify(this, types, actions, &Listener::callback);
}

void Listener::stop()
{
    // All bits in both masks match whatever listen added up. Calling it again with nothing
    // registered is fine, as the destructor does after an explicit stop.
    unregister_event_notify(this, 0xFFFFFFFFu, 0xFFFFFFFFu, &Listener::callback);
}

std::vector<Delivered> Listener::got()
{
    std::lock_guard<std::mutex> lock(mutex_);
    return got_;
}

std::vector<Delivered> Listener::gotOfType(uint32_t type)
{
    std::vector<Delivered> out;
    // got() locks and returns a copy. Taking mutex_ here as well would deadlock, because it is not
    // recursive.
    for (const Delivered& d : got()) {
        if (d.type == type) {
            out.push_back(d);
        }
    }
    return out;
}

size_t Listener::count()
{
    std::lock_guard<std::mutex> lock(mutex_);
    return got_.size();
}

void Listener::clear()
{
    std::lock_guard<std::mutex> lock(mutex_);
    got_.clear();
}

int Listener::callback(void* owner, uint32_t type, uint32_t action, intptr_t argument)
{
    Listener* self = static_cast<Listener*>(owner);
    Delivered d{owner, type, action, argument, pthread_self(), {}};
    if (type == EC_RKE && argument != 0) {
        const uint8_t* p = reinterpret_cast<const uint8_t*>(argument);
        // Copied now, because the tests look at the record after delivery, when the event's own
        // copy may be gone.
        d.record.assign(p, p + sizeof(up_all_t_tag));
    }
    std::lock_guard<std::mutex> lock(self->mutex_);
    self->got_.push_back(std::move(d));
    return 0;
}

uint8_t* image()
{
    // Points into the live record, not to a copy: writing through it changes what the info manager
    // sees.
    return reinterpret_cast<uint8_t*>(&getInfoManager()->image);
}

struct tm localNow()
{
    const time_t now = keyroot::now();
    struct tm t;
    localtime_r(&now, &t);
    return t;
}

std::vector<std::string> boardActions()
{
    std::vector<std::string> lines;
    std::istringstream in(readFile("/var/log/board-actions"));
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

size_t clockSets()
{
    const std::vector<std::string> lines = boardActions();
    return static_cast<size_t>(std::count_if(lines.begin(), lines.end(), [](const std::string& line) {
        // Matches only at the start of the line. The trailing space keeps longer words with the
        // same beginning out.
        return line.rfind("settimeofday ", 0) == 0;
    }));
}

std::string readFile(const std::string& boardPath)
{
    std::ifstream in(keyroot::resolve(boardPath), std::ios::binary);
    std::ostringstream out;
    // A file that cannot be opened gives an empty string, just like an empty one; fileExists tells
    // them apart.
    out << in.rdbuf();
    return out.str();
}

void writeFile(const std::string& boardPath, const std::string& content)
{
    std::ofstream out(keyroot::resolve(boardPath), std::ios::binary | std::ios::trunc);
    out << content;
}

bool fileExists(const std::string& boardPath)
{
    struct stat st;
    return stat(keyroot::resolve(boardPath).c_str(), &st) == 0;
}

}  // namespace imtest
