// PKE cmd test: the MCU is asked for the software versions of its
// transceiver and transponder, which arrive through the link's callback on
// its decode thread. The status hands them over: 3 waiting, 4 versions
// copied, 0 idle; the debug bytes are copied under a lock.
#include "runin_items.h"

#include "runin_clock.h"
#include "runin_log.h"
#include "runin_spec_table.h"

#include "qas_message.h"
#include "vehicle_update_record.h"

#include <string.h>

#include <atomic>
#include <mutex>

namespace {

constexpr int kWaiting = 3;
constexpr int kCopied = 4;
// With 100 ms between polls, the reply has about 6 s to arrive.
constexpr int kPolls = 60;

std::atomic<int> g_status{0};
std::mutex g_mutex;
uint8_t g_versions[8];
uint8_t g_debug[50];

int callback(update_request_action_t action, up_all_t_tag record)
{
    return runin_rke_callback(static_cast<unsigned>(action), record);
}

}  // namespace

int runin_rke_callback(unsigned action, const up_all_t_tag& record)
{
    if (action == UR_CONNECTION) {
        int connected = 1;
        // Moves status 1 to 2 and leaves other values alone, so a connection event during a test
        // does not disturb kWaiting. On a mismatch the call overwrites connected, which is why it
        // is a local variable.
        g_status.compare_exchange_strong(connected, 2);
    } else if (action == UR_SWV) {
        // Check, copy and status change form one step under the lock. Versions arriving when no
        // test waits are ignored.
        std::lock_guard<std::mutex> lock(g_mutex);
        if (g_status.load() == kWaiting) {
            memcpy(g_versions, record.swv, sizeof g_versions);
            g_status.store(kCopied);
        }
    } else if (action == UR_DEBUG_INFO) {
        std::lock_guard<std::mutex> lock(g_mutex);
        // Taken in any status, so a failed test prints the latest debug bytes received, or zeros
        // if there were none.
        memcpy(g_debug, record.debug_info, sizeof g_debug);
    }
    return 0;
}

runin_result_t runin_PkeTestMain(int id)
{
    if (id != RUNIN_PKE_CMD) {
        return RESULT_FAIL;
    }
    runin_log_yur("[YUR]runin_PkeTestMain, CK1\r\n");
    runin_log_yur("[YUR]runin_PkeTestMain, CK2\r\n");
    runin_log_yur("[YUR]runin_pke_cmd_test_start!\r\n");
    set_rke_callback(callback);
    // The callback and the waiting status must be in place before the request; a quick reply would
    // otherwise be dropped.
    g_status.store(kWaiting);
    runin_log_yur("[YUR]runin_pke_cmd_test, CK1\r\n");
    request_info_update(UR_SWV);
    for (int poll = 0; poll < kPolls && g_status.load() != kCopied; ++poll) {
        runin_sleep_ms(100);
    }
    runin_log_yur("[YUR]runin_pke_cmd_test, CK3\r\n");
    runin_result_t result;
    // Held until the status is back at 0, so a late reply cannot change the bytes while they are
    // printed. One that arrives after the last poll but before this lock still passes.
    std::unique_lock<std::mutex> lock(g_mutex);
    if (g_status.load() == kCopied) {
        // The highest index is printed first: bytes 4, 3 and 2 holding 1, 2 and 3 print as 1.2.3.
        runin_log_yur("[YUR]Tranceiver(RKE) sw version=%d.%d.%d\r\n", g_versions[4], g_versions[3], g_versions[2]);
        runin_log_yur("[YUR]Transponder(PKE) sw version=%d.%d.%d\r\n", g_versions[7], g_versions[6], g_versions[5]);
        result = RESULT_PASS;
    } else {
        runin_log_yur("[YUR]\t        RUNIN_PKE_DBG_INFO,\n\t");
        for (int i = 0; i < 50; ++i) {
            runin_log_yur("[YUR]%02X ", g_debug[i]);
            // Breaks the dump after bytes 20 and 40, which leaves 10 on the last row.
            if ((i + 1) % 20 == 0) {
                runin_log_yur("[YUR]\n\t");
            }
        }
        runin_log_yur("[YUR]runin pke cmd test [get version] , g_status(%d)\r\n", g_status.load());
        result = RESULT_FAIL;
    }
    g_status.store(0);
    lock.unlock();
    runin_log_yur("[YUR]runin_pke_cmd_test_end!\r\n");
    runin_log_yur("[YUR]runin_PkeTestMain, CK3\r\n");
    runin_log_yur("[YUR]runin_PkeTestMain, CK4\r\n");
    return result;
}
