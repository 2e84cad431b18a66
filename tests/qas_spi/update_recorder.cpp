/*
 * Collects what the link's callbacks deliver so that a test thread can wait for it and inspect it.
 * The callbacks store or count under one mutex, and the readers take the same mutex and return
 * copies. The state is global to the process, so startRecordedLink clears it before bringing up a
 * new link.
 */
#include "update_recorder.h"

#include "qas_message.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace linktest {

namespace {
std::mutex g_mutex;
std::condition_variable g_changed;
std::vector<Update> g_updates;
size_t g_counted = 0;
}  // namespace

int recordUpdate(update_request_action_t action, up_all_t_tag record)
{
    // Read before the lock, so time spent waiting for the mutex is not counted in.
    const int64_t now = mcusim::monotonicNs();
    std::lock_guard<std::mutex> lock(g_mutex);
    g_updates.push_back(Update{action, record, now});
    g_changed.notify_all();
    return 0;
}

// Does not notify, so waitForUpdates cannot wait for this counter.
int countUpdate(update_request_action_t, up_all_t_tag)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    ++g_counted;
    return 0;
}

void clearUpdates()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_updates.clear();
    g_counted = 0;
}

std::vector<Update> updates()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_updates;
}

size_t countedUpdates()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_counted;
}

bool waitForUpdates(size_t count, unsigned timeoutMs)
{
    std::unique_lock<std::mutex> lock(g_mutex);
    return g_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return g_updates.size() >= count; });
}

void startRecordedLink(const std::string& boardDir, std::unique_ptr<mcusim::McuSimulator>& mcu)
{
    clearUpdates();
    mcu.reset(new mcusim::McuSimulator(boardDir));
    ASSERT_EQ(0, mcu->start());
    install_linux_api();
    ASSERT_EQ(0, qas_spi_init());
    ASSERT_TRUE(mcu->waitForKey(2000));
    ASSERT_EQ(0, set_rke_callback(recordUpdate));
}

}  // namespace linktest
