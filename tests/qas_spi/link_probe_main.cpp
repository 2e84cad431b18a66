// qas_link_probe: a small program that runs the key's MCU link the way the
// product's programs do (install_linux_api, qas_spi_init, set_rke_callback,
// a request, the power-off notification, qas_spi_uninit), for tests that pair it with mcusim on a board.
// Asks for range and software versions and exits 0 once both arrived.
#include "qas_message.h"

#include <stdio.h>
#include <stdlib.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace {

std::mutex g_mutex;
std::condition_variable g_changed;
update_request_action_t g_seen = 0;

int onUpdate(update_request_action_t action, up_all_t_tag record)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    if (action == UR_RANGE && record.range[0] == 0x01) {
        g_seen |= UR_RANGE;
    }
    if (action == UR_SWV && record.swv[7] == 0x08) {
        g_seen |= UR_SWV;
    }
    printf("update 0x%X\n", action);
    fflush(stdout);
    g_changed.notify_all();
    return 0;
}

}  // namespace

int main()
{
    const char* root = getenv("KEY_ROOT");
    if (root == nullptr || root[0] == '\0') {
        fprintf(stderr, "qas_link_probe: runs on a simulated board only (set KEY_ROOT)\n");
        return 2;
    }
    install_linux_api();
    const int rc = qas_spi_init();
    if (rc != 0) {
        fprintf(stderr, "qas_link_probe: qas_spi_init failed with %d\n", rc);
        return 3;
    }
    set_rke_callback(onUpdate);
    request_info_update(UR_RANGE | UR_SWV);
    bool done = false;
    {
        std::unique_lock<std::mutex> lock(g_mutex);
        done = g_changed.wait_for(lock, std::chrono::seconds(10), [] { return g_seen == (UR_RANGE | UR_SWV); });
    }
    // As at power-off: tell the MCU, let the queue drain, then go down.
    notification_shutdown(0);
    qas_spi_uninit();
    return done ? 0 : 1;
}
