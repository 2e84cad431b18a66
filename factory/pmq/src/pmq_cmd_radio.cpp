// The commands that ask the MCU something and wait for its answer: the
// connection ping, the signal strength and the software versions. Each sets
// the state it waits in, sends its request and polls every millisecond until
// the callback has moved the state on, or gives up.
#include "cancel_guard.h"
#include "pmq_handlers.h"
#include "pmq_mcu_link.h"
#include "pmq_reply.h"
#include "pmq_rke_state.h"

#include <stdio.h>
#include <string.h>
#include <unistd.h>

namespace {

constexpr int kPolls = 5000;
constexpr useconds_t kPollUs = 1000;

int askConnection()
{
    return check_status_of_connection(false, true);
}

int askVersions()
{
    const int rc = request_info_update(UR_SWV);
    if (rc < 0) {
        return rc;
    }
    return check_status_of_connection(false, true);
}

struct RkeWait {
    uint32_t asked;
    uint32_t answered;
    int (*request)();
    const char* failure;
};

enum RkeWaitRow { kPing, kRssi, kSwVersion, kRcpVersion };

constexpr RkeWait kWaits[] = {
    /* kPing */ {PMQ_RKE_PING_SENT, PMQ_RKE_PING_ANSWERED, askConnection, "pmq_spi_ping failed"},
    /* kRssi */ {PMQ_RKE_RSSI_ASKED, PMQ_RKE_RSSI_STORED, askConnection, "pmq_rek_get_rssi failed"},
    /* kSwVersion */
    {PMQ_RKE_VERSIONS_ASKED, PMQ_RKE_VERSIONS_STORED, askVersions, "pmq_rke_get_sw_version failed"},
    /* kRcpVersion */
    {PMQ_RKE_VERSIONS_ASKED, PMQ_RKE_VERSIONS_STORED, askVersions, "pmq_get_rcpversion failed"},
};

// True once the MCU answered. The state is idle again afterwards, also
// when a time-out cancels the command while it polls.
bool askAndWait(const RkeWait& w)
{
    PmqRkeStateScope scope(w.asked);
    {
        // Never cancelled inside the link while it holds its queue lock.
        CancelGuard hold;
        pmq_register_callback();
        if (w.request() < 0) {
            return false;
        }
    }
    for (int i = 0; i < kPolls; ++i) {
        if (pmq_rke_state.load() == w.answered) {
            return true;
        }
        usleep(kPollUs);
    }
    return pmq_rke_state.load() == w.answered;
}

// Another handler ("Versions2") passes this line to have the data line
// sent without a closing reply.
bool calledAsFunction(const char* line)
{
    return line != nullptr && strcmp(line, "function") == 0;
}

void formatTransceiver(const uint8_t* v, char* out, size_t size)
{
    snprintf(out, size, "Tranceiver(RKE) sw version=%d.%d.%d\n", v[4], v[3], v[2]);
}

void formatTransponder(const uint8_t* v, char* out, size_t size)
{
    snprintf(out, size, "Transponder(PKE) sw version=%d.%d.%d\n", v[7], v[6], v[5]);
}

void formatRcp(const uint8_t* v, char* out, size_t size)
{
    snprintf(out, size, "RCP sw version=0.0.%d.%d\n", v[1], v[0]);
}

using VersionText = void (*)(const uint8_t*, char*, size_t);

constexpr VersionText kAllVersions[] = {formatTransceiver, formatTransponder, formatRcp};
constexpr VersionText kRcpOnly[] = {formatRcp};

template <size_t N>
int sendVersions(RkeWaitRow row, const VersionText (&texts)[N], char* line)
{
    const bool function = calledAsFunction(line);
    if (!askAndWait(kWaits[row])) {
        if (!function) {
            send_response(kWaits[row].failure, PMQ_STATUS_ERROR);
        }
        return -1;
    }
    uint8_t versions[PMQ_RKE_VERSION_BYTES];
    pmq_rke_copy_versions(versions);
    char text[192] = "";
    size_t len = 0;
    for (VersionText format : texts) {
        format(versions, text + len, sizeof text - len);
        len = strlen(text);
    }
    send_result(text);
    if (!function) {
        send_response(nullptr, PMQ_STATUS_OK);
    }
    return 0;
}

}  // namespace

int pmq_spi_ping(char*, std::atomic<int>*)
{
    if (!askAndWait(kWaits[kPing])) {
        send_response(kWaits[kPing].failure, PMQ_STATUS_ERROR);
        return -1;
    }
    send_response(nullptr, PMQ_STATUS_OK);
    return 0;
}

int pmq_rek_get_rssi(char*, std::atomic<int>*)
{
    if (!askAndWait(kWaits[kRssi])) {
        send_response(kWaits[kRssi].failure, PMQ_STATUS_ERROR);
        return -1;
    }
    char text[32];
    snprintf(text, sizeof text, "RSSI=%d\r\n", static_cast<int>(pmq_rke_rssi.load()));
    send_result(text);
    send_response(nullptr, PMQ_STATUS_OK);
    return 0;
}

int pmq_rke_get_sw_version(char* line, std::atomic<int>*)
{
    return sendVersions(kSwVersion, kAllVersions, line);
}

int pmq_get_rcpversion(char* line, std::atomic<int>*)
{
    return sendVersions(kRcpVersion, kRcpOnly, line);
}
