// The run's threads: the test thread and the sleep thread, each started at
// most once, the reboot thread of the reboot test, and the stop that wakes
// and joins them all.
#include "runin_clock.h"
#include "runin_list.h"
#include "runin_run_state.h"
#include "runin_sequencer.h"
#include "runin_timer.h"

#include <mutex>
#include <system_error>
#include <thread>

namespace {

std::mutex g_mutex;
std::thread g_testThread;
std::thread g_sleepThread;
std::thread g_rebootThread;

bool start(std::thread& t, void (*body)())
{
    try {
        t = std::thread(body);
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}

void join(std::thread& t)
{
    if (t.joinable()) {
        if (t.get_id() == std::this_thread::get_id()) {
            t.detach();
        } else {
            t.join();
        }
    }
}

}  // namespace

void runin_start_threads()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    if (!g_runin.testThreadStarted.exchange(true)) {
        start(g_testThread, test_thread_handler);
    }
    if (isHlTempEnabled() == 1 && !g_runin.sleepThreadStarted.exchange(true)) {
        start(g_sleepThread, sleepHandler);
    }
}

void runin_start_reboot_thread()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    if (g_rebootThread.joinable()) {
        return;  // one reboot thread waits for the loop's bookkeeping
    }
    start(g_rebootThread, reboot_system);
}

void runin_stop_run()
{
    g_runin.loopStop.store(true);
    runin_clock_stop();
    runin_stop_timer();
    std::thread test, sleeper, reboot;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        test = std::move(g_testThread);
        sleeper = std::move(g_sleepThread);
        reboot = std::move(g_rebootThread);
    }
    join(test);
    join(sleeper);
    join(reboot);
    runin_clock_resume();
}
