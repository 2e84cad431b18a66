/*
 * Repeats an announcement until the other side answers, then acknowledges. pmq_wait_alive reads
 * the port while send_ready_func writes to it on a second thread; the alive flag ends that thread
 * and cuts its pauses short. The flag must be 0 on entry, or the announcer leaves at once.
 */
#include "pmq_link.h"

#include "pmq_log.h"
#include "pmq_reply.h"
#include "pmq_serial.h"
#include "pmq_server_state.h"
#include "pmq_thread.h"

#include <chrono>
#include <condition_variable>
#include <errno.h>
#include <mutex>
#include <strings.h>
#include <unistd.h>

namespace {

constexpr const char kAnnouncement[] = "PMQ Ready\r\n";
constexpr const char kAnswer[] = "PMQ Alive";
constexpr size_t kAnswerLen = sizeof kAnswer - 1;
constexpr const char kAcknowledgement[] = "Recv:\r\nusb cable connected\r\n";
constexpr unsigned kAnnounceMs = 1000;
constexpr unsigned kCablePollMs = 100;
constexpr unsigned kRetryMs = 100;

std::mutex g_aliveMutex;
std::condition_variable g_aliveSignal;

// The flag changes under the mutex although it is atomic: otherwise a sleeper that has just tested
// it, but not yet blocked, would miss the notification and sleep its full time.
void setAlive()
{
    {
        std::lock_guard<std::mutex> lock(g_aliveMutex);
        g_pmq_state.alive = 1;
    }
    g_aliveSignal.notify_all();
}

void waitForCable()
{
    while (pmq_usb_online() != '1') {
        usleep(kCablePollMs * 1000);
    }
}

// Compares only the first 9 characters and ignores case, so "pmq alive\r\n" counts as the answer.
bool isAnswer(const char* text)
{
    return strncasecmp(text, kAnswer, kAnswerLen) == 0;
}

}  // namespace

void pmq_sleep_unless_alive(unsigned ms)
{
    std::unique_lock<std::mutex> lock(g_aliveMutex);
    // The predicate returns at once if the flag is already set, and sends a spurious wake-up back
    // to sleep for the time that remains.
    g_aliveSignal.wait_for(lock, std::chrono::milliseconds(ms), [] { return g_pmq_state.alive.load() != 0; });
}

void* send_ready_func(void*)
{
    while (g_pmq_state.alive.load() == 0) {
        // Only a definite '0' counts as unplugged; with any other value the port stays open and
        // the announcing goes on.
        if (g_pmq_state.uart_mode.load() == 0 && pmq_usb_online() == '0') {
            pmq_serial_close();
            usleep(300 * 1000);
            waitForCable();
            usleep(500 * 1000);
            pmq_serial_open();
            pmq_log("send_ready_func : USB Cable reconnected!\n");
            pmq_sleep_unless_alive(1000);
        }
        pmq_serial_write(kAnnouncement);
        pmq_sleep_unless_alive(kAnnounceMs);
    }
    return nullptr;
}

void pmq_wait_alive(void)
{
    PmqThread announcer;
    if (announcer.start(send_ready_func, nullptr) != 0) {
        pmq_log("pmq_wait_alive: cannot start send_ready_func\n");
    }
    char buffer[PMQ_SERIAL_READ_MAX + 1];
    for (;;) {
        const int n = pmq_serial_read(buffer, PMQ_SERIAL_READ_MAX);
        if (n > 0) {
            buffer[n] = '\0';
            if (isAnswer(buffer)) {
                break;
            }
        } else if (n < 0 && errno == EAGAIN) {
            continue;
        } else {
            // No port open, or the cable just went: the announcer re-opens it.
            usleep(kRetryMs * 1000);
        }
    }
    pmq_log("usb cable connected\n");
    setAlive();
    // Must follow setAlive, which ends the announcer's loop. Joining before the acknowledgement
    // ensures that no announcement is written after it.
    announcer.join();
    send_result(kAcknowledgement);
    if (!pmq_wl_busy()) {
        send_response(nullptr, PMQ_STATUS_OK);
    }
    // Set last, so whoever sees it knows the acknowledgement has already been handed to the port.
    g_pmq_state.connected = 1;
}
