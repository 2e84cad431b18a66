// The plain request interface: each function builds one request frame and
// hands it to the current link's send queue with the priority and the
// acknowledgement flag of its message id.
#include "qas_message.h"

#include "lifecycle/ISpiSystem.h"
#include "logging.h"
#include "spi_message.h"
#include "transport/ISendingDispatcher.h"
#include "transport/message_ids.h"
#include "transport/parking_frames.h"
#include "transport/urgent_frame.h"

#include <pthread.h>
#include <string.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <vector>

namespace {

using spi::lifecycle::ISpiSystem;
using spi::lifecycle::SpiSystemUse;

// The queue filters below spare this priority, so parking frames survive a cleaning.
constexpr uint8_t kPriorityUrgent = spi::kParkingPriority;
constexpr uint8_t kPriorityClimate = 3;
constexpr uint8_t kPriorityNormal = 10;

// Frames with these ids are queued with the acknowledgement flag set. Climate, info and state
// requests are not listed and go without it.
constexpr uint16_t kAckedIds[] = {
    spi::MSG_ID_TEST_RX, spi::MSG_ID_TEST_RX_DATA, spi::MSG_ID_TEST_TX, spi::MSG_ID_TEST_DATA_REQUEST,
    spi::MSG_ID_TEST_HARD_KEYS, spi::MSG_ID_RCP_BUTTON, spi::MSG_ID_RCP_ATI,
};

bool needsAck(uint16_t id)
{
    return std::find(std::begin(kAckedIds), std::end(kAckedIds), id) != std::end(kAckedIds);
}

uint8_t ordinaryPriority(uint16_t id)
{
    return id == spi::MSG_ID_CLIMA_REQUEST ? kPriorityClimate : kPriorityNormal;
}

// Request bits of the info request, one row per group of the mask.
struct InfoGroup {
    // byte is an index into the three-byte payload and flag is the bit set there. UR_TIRE with
    // UR_VV gives the payload 0x00, 0x02, 0x08.
    update_request_action_t bit;
    const char* label;
    uint8_t byte;
    uint8_t flag;
};
constexpr InfoGroup kInfoGroups[] = {
    {UR_CL, "CL", 2, 0x01},       {UR_CODING, "CODING", 2, 0x02}, {UR_RANGE, "RANGE", 2, 0x04},
    {UR_TIRE, "TIRE", 2, 0x08},   {UR_CLIMA, "CLIMA", 2, 0x10},   {UR_CONFIG, "CONFIG", 2, 0x20},
    {UR_CCM, "CCM", 2, 0x40},     {UR_CBS, "CBS", 2, 0x80},       {UR_COORD, "COORD", 1, 0x01},
    {UR_VV, "VV", 1, 0x02},       {UR_SWV, "SWV", 1, 0x04},       {UR_DWA, "DWA", 1, 0x10},
};
// One of these bits is enough to have the whole request turned down, even next to bits that could
// be served.
constexpr update_request_action_t kUnrequestableBits = 0x0F000000;

// The flags byte of the state notification by power state.
constexpr uint8_t kStateFlags[] = {0x01, 0x04, 0x02, 0x08};
// The states are indexes into kStateFlags: 0 sends 0x01, 1 sends 0x04 and 3 sends 0x08.
constexpr int kStatePowerOff = 0;
constexpr int kStateSuspend = 1;
constexpr int kStateRun = 3;

// An id that never occurs: a filter with it keeps only priority-1 frames.
constexpr uint16_t kNoId = 0xFFFF;

// At exactly 1, sendOrdinary drops its requests; sendRcp does not look at it.
std::atomic<uint8_t> g_rcpHeroPage{0};

// Long enough for the send thread to leave an acknowledgement wait or a
// hand-shake in progress and put the stop through a hand-shake of its own
// (a few hundred ms at worst); short enough that a crash still resets the
// key promptly.
constexpr long kSafetyStopWaitMs = 1000;
constexpr long kSafetyStopPollMs = 5;
// True from a move code passed to rcp_button until a later code that is no move, or until a safety
// stop is known to be sent.
std::atomic<bool> g_rcpMoveOpen{false};
// After a safety stop no move code goes out until the movement screen is
// entered anew.
std::atomic<bool> g_rcpMovesBarred{false};

pthread_mutex_t g_rcpMessagesMutex = PTHREAD_MUTEX_INITIALIZER;
std::vector<spi::Message> g_rcpMessages;

// Returns true for a frame that is to leave the queue, which takes both another priority and
// another id. If MSG_ID_KEY_BATTERY is kept, a battery frame at priority 10 stays, as does an
// urgent parking frame, while an info request goes.
class ExcludeMessageIdAndPriorityFilter : public spi::ISendingDispatcher::MessageFilter {
public:
    ExcludeMessageIdAndPriorityFilter(uint8_t keptPriority, uint16_t keptId)
        : _keptPriority(keptPriority), _keptId(keptId)
    {
    }
    bool operator()(uint8_t priority, const spi::Message& message) const override
    {
        return message.getId() != _keptId && priority != _keptPriority;
    }

private:
    uint8_t _keptPriority;
    uint16_t _keptId;
};

void warnNoLink(const char* function)
{
    log_warn(LOG_MODULE_SPI, "%s(): no SPI system, request not sent", function);
}

// The result 0 means that the frame was handed to the queue, not that it has been sent.
int enqueue(ISpiSystem& system, uint8_t len, uint16_t id, uint8_t type, const uint8_t* payload, uint8_t priority)
{
    const spi::Message message(id, type, payload, len, 0);
    system.getSender().enqueMessage(message, priority, needsAck(id));
    return 0;
}

int sendOrdinary(ISpiSystem& system, uint8_t len, uint16_t id, uint8_t type, const uint8_t* payload)
{
    // A dropped request reports 0 just like a queued one, so callers cannot tell the two apart.
    if (g_rcpHeroPage.load() == 1) {
        return 0;
    }
    return enqueue(system, len, id, type, payload, ordinaryPriority(id));
}

int sendRcp(ISpiSystem& system, uint8_t len, uint16_t id, uint8_t type, const uint8_t* payload)
{
    return enqueue(system, len, id, type, payload, kPriorityUrgent);
}

void filterQueue(ISpiSystem& system, uint16_t keptId)
{
    system.getSender().filterQueue(ExcludeMessageIdAndPriorityFilter(kPriorityUrgent, keptId));
}

// The id passed in is the one that stays; waiting frames with other ids go unless they are urgent.
void cleanQueue(ISpiSystem& system, uint16_t id)
{
    log_debug(LOG_MODULE_SPI, "%s(): excluding 0x%x", "clean_msg_queue", id);
    filterQueue(system, id);
}

// Runs body with the current link held, or warns and returns 0.
template <typename Body>
int withLink(const char* function, Body body)
{
    // Holds the link until body has returned. body gets a plain reference and must not keep it
    // beyond the call.
    SpiSystemUse use;
    if (use.get() == nullptr) {
        warnNoLink(function);
        return 0;
    }
    return body(*use.get());
}

uint8_t capPercent(uint8_t v)
{
    return v > 100 ? 100 : v;
}

}  // namespace

int inner_send_predefind_request(uint8_t len, uint16_t id, uint8_t type, const uint8_t* payload)
{
    return withLink(__func__, [&](ISpiSystem& s) { return sendOrdinary(s, len, id, type, payload); });
}

// Queues at urgent priority whatever the hero-page flag says, and later cleanings leave the frame
// in place.
int inner_send_predefind_rcp_request(uint8_t len, uint16_t id, uint8_t type, const uint8_t* payload)
{
    return withLink(__func__, [&](ISpiSystem& s) { return sendRcp(s, len, id, type, payload); });
}

int request_info_update(update_request_action_t mask)
{
    log_debug(LOG_MODULE_SPI, "%s(): enter: action: %X", __func__, mask);
    if ((mask & kUnrequestableBits) != 0) {
        return -1;
    }
    uint8_t payload[3] = {0, 0, 0};
    // The three named masks are matched as whole values before the walk over single bits. Another
    // mask that has none of the table's bits still sends three zero bytes.
    if (mask == UR_ALL) {
        payload[0] = 0x80;
    } else if (mask == UR_RESUME) {
        log_debug(LOG_MODULE_SPI, "%s(): send request %s", __func__, "RESUME");
        // In terms of the table, 0xB7 is CL, CODING, RANGE, CLIMA, CONFIG and CBS, and 0x02 in
        // byte 1 adds VV. TIRE, CCM, COORD, SWV and DWA are left out.
        payload[2] = 0xB7;
        payload[1] = 0x02;
    } else if (mask == UR_CL_DWA) {
        log_debug(LOG_MODULE_SPI, "%s(): send request %s", __func__, "CL&DWA");
        payload[2] = 0x01;
        payload[1] = 0x10;
    } else {
        for (const InfoGroup& g : kInfoGroups) {
            if ((mask & g.bit) != 0) {
                payload[g.byte] |= g.flag;
                log_debug(LOG_MODULE_SPI, "%s():  send request %s", __func__, g.label);
            }
        }
    }
    return withLink(__func__, [&](ISpiSystem& s) {
        return sendOrdinary(s, sizeof payload, spi::MSG_ID_INFO_REQUEST, 3, payload);
    });
}

int set_ventilation(bool on)
{
    uint8_t payload[8] = {};
    payload[7] = on ? 0x22 : 0x12;
    return withLink(__func__, [&](ISpiSystem& s) {
        return sendOrdinary(s, sizeof payload, spi::MSG_ID_CLIMA_REQUEST, 2, payload);
    });
}

int clima_timer_info_send(uint8_t a, uint8_t b, uint8_t c, uint8_t d, bool flag)
{
    const uint8_t payload[8] = {0, a, 0, 0, b, c, d, static_cast<uint8_t>(flag ? 0x01 : 0x00)};
    return withLink(__func__, [&](ISpiSystem& s) {
        // Other ordinary requests leave the queue before this one joins it; climate requests
        // already waiting stay.
        cleanQueue(s, spi::MSG_ID_CLIMA_REQUEST);
        return sendOrdinary(s, sizeof payload, spi::MSG_ID_CLIMA_REQUEST, 2, payload);
    });
}

int clima_timer_info_send_full(uint8_t a, uint8_t b, uint8_t c, uint8_t d, uint8_t e, uint8_t f, uint8_t g,
                               uint8_t h, uint8_t i, uint8_t j, uint8_t k)
{
    // The first and last bytes pack two-bit fields. With a = 2 and b = 1 the first is 0x09; with i
    // = 1, j = 2 and k = 3 the last is 0x1B. Higher bits are cut off, so a = 5 counts as 1.
    const uint8_t payload[8] = {
        static_cast<uint8_t>(((a & 3) << 2) | (b & 3)), c, d, e, f, g, h,
        static_cast<uint8_t>(((i & 3) << 4) | ((j & 3) << 2) | (k & 3)),
    };
    return withLink(__func__, [&](ISpiSystem& s) {
        cleanQueue(s, spi::MSG_ID_CLIMA_REQUEST);
        return sendOrdinary(s, sizeof payload, spi::MSG_ID_CLIMA_REQUEST, 2, payload);
    });
}

int check_status_of_connection(bool first, bool second)
{
    // first is bit 1 and second is bit 0, so true and false give 0x02.
    const uint8_t payload = static_cast<uint8_t>((first ? 0x02 : 0) | (second ? 0x01 : 0));
    return withLink(__func__, [&](ISpiSystem& s) {
        return sendOrdinary(s, 1, spi::MSG_ID_CONNECTION_CHECK, 3, &payload);
    });
}

int notification_shutdown(int state)
{
    // A state outside the table, such as -1 or 7, is still sent, with a flags byte of 0. State 2
    // sends 0x02 and neither resumes nor suspends the link.
    const uint8_t payload =
        state >= 0 && state < static_cast<int>(sizeof kStateFlags) ? kStateFlags[state] : static_cast<uint8_t>(0);
    const bool goingDown = state == kStatePowerOff || state == kStateSuspend;
    return withLink(__func__, [&](ISpiSystem& s) {
        // The link is resumed before the notification is queued, so that the frame goes to a
        // system already told to run.
        if (state == kStateRun) {
            s.resume();
        }
        // Has to come before the notification is queued: that frame has ordinary priority and
        // another id, so this filter would remove it as well.
        if (goingDown) {
            filterQueue(s, spi::MSG_ID_KEY_BATTERY);
        }
        log_info(LOG_MODULE_SPI, "%s(): Sending state notification", "notification_shutdown");
        const int result = sendOrdinary(s, 1, spi::MSG_ID_STATE_NOTIFICATION, 1, &payload);
        if (goingDown) {
            log_info(LOG_MODULE_SPI, "%s(): Suspending spi system ...", "notification_shutdown");
            // Comes last, after the notification is in the queue. The function returns the result
            // of queueing, not that of the suspend.
            s.suspend();
            log_info(LOG_MODULE_SPI, "%s(): Spi system supended", "notification_shutdown");
        }
        return result;
    });
}

int soc_and_soh_of_key_battery(uint8_t soc, uint8_t soh)
{
    // Values above 100 are sent as 100, so 130 becomes 100.
    const uint8_t payload[2] = {capPercent(soc), capPercent(soh)};
    return withLink(__func__, [&](ISpiSystem& s) {
        // A non-zero hero-page value takes the urgent path, so the battery report still goes out
        // where ordinary requests are dropped.
        if (g_rcpHeroPage.load() != 0) {
            return sendRcp(s, sizeof payload, spi::MSG_ID_KEY_BATTERY, 1, payload);
        }
        return sendOrdinary(s, sizeof payload, spi::MSG_ID_KEY_BATTERY, 1, payload);
    });
}

int rcp_button(uint8_t code)
{
    log_info(LOG_MODULE_SPI, "%s(): Action: %04x", __func__, code);
    const bool move = spi::isParkingMoveCode(code);
    // The refusal returns 0, like a queued request. Codes that are not moves pass even while moves
    // are barred.
    if (move && g_rcpMovesBarred.load()) {
        log_warn(LOG_MODULE_SPI, "%s(): move code %02x refused after a safety stop", __func__, code);
        return 0;
    }
    return withLink(__func__, [&](ISpiSystem& s) {
        if (move) {
            // The safety stop's frame is built now, while nothing is wrong.
            const uint8_t stop = spi::kParkingStopCode;
            s.getSender().armUrgentFrame(spi::Message(spi::MSG_ID_RCP_BUTTON, 1, &stop, 1, 0));
        }
        // Set before the frame is queued, so that a safety stop coming in between already finds
        // the movement open.
        g_rcpMoveOpen.store(move);
        // No frame has the id kNoId, so this clears out whatever is not urgent and leaves the
        // button code little to wait behind.
        cleanQueue(s, kNoId);
        return sendRcp(s, 1, spi::MSG_ID_RCP_BUTTON, 1, &code);
    });
}

// Gives the view of the request side only; rcp_safety_stop also asks the link through
// linkMoveOpen.
int rcp_move_open(void)
{
    return g_rcpMoveOpen.load() ? 1 : 0;
}

// Returns 0 if no movement was open, 1 once the urgent frame is sent, and -1 if the hand-over or
// the sending failed or the wait ran out. It goes through neither withLink nor the send queue, and
// relies on the frame that rcp_button armed beforehand.
int rcp_safety_stop(void)
{
    // The link's view counts too: a stop the UI queued may not have been
    // acknowledged yet.
    if (!g_rcpMoveOpen.load() && spi::linkMoveOpen() == 0) {
        return 0;
    }
    // Raised before the hand-over, so that a button press arriving from now on cannot queue a new
    // move behind the stop. It stays up whatever the outcome, until rcp_moves_allow.
    g_rcpMovesBarred.store(true);
    if (spi::handUrgentFrame() != 0) {
        return -1;
    }
    const struct timespec poll{0, kSafetyStopPollMs * 1000000L};
    // Counts the sleeps, not the clock: 1000 / 5 gives 200 rounds, and the real wait can be
    // somewhat longer.
    for (long waited = 0; waited < kSafetyStopWaitMs; waited += kSafetyStopPollMs) {
        const int state = spi::urgentFrameState();
        if (state == spi::kUrgentSent) {
            // Cleared only once the frame is sent. After a failure or a timeout the movement still
            // counts as open, so another call tries again.
            g_rcpMoveOpen.store(false);
            return 1;
        }
        if (state == spi::kUrgentFailed) {
            return -1;
        }
        nanosleep(&poll, nullptr);
    }
    return -1;
}

// Lifts the bar here and in the link's sender. Without a link only the local bar is lifted, with
// no warning.
void rcp_moves_allow(void)
{
    g_rcpMovesBarred.store(false);
    SpiSystemUse use;
    if (use.get() != nullptr) {
        use.get()->getSender().allowParkingMoves();
    }
}

int rcp_ati(uint8_t on)
{
    log_debug(LOG_MODULE_SPI, "%s(): Action: %d", __func__, on);
    log_info(LOG_MODULE_SPI, "%s(): Action: %04x", __func__, on);
    // Only bit 0 counts: 3 is sent as 1 and 2 as 0.
    const uint8_t payload = on & 0x01;
    return withLink(__func__, [&](ISpiSystem& s) {
        cleanQueue(s, kNoId);
        return sendRcp(s, 1, spi::MSG_ID_RCP_ATI, 1, &payload);
    });
}

int test_rx(bool on, uint8_t frequency)
{
    // The low four bits of frequency move to the upper half of the byte: 5 gives 0x50 and 0x1F
    // gives 0xF0.
    const uint8_t payload[2] = {static_cast<uint8_t>(on ? 0x01 : 0x00), static_cast<uint8_t>((frequency & 15) << 4)};
    return withLink(__func__, [&](ISpiSystem& s) {
        return sendOrdinary(s, sizeof payload, spi::MSG_ID_TEST_RX, 3, payload);
    });
}

// data51 must point to at least 51 readable bytes; a null pointer sends 51 zeros.
int test_tx(const uint8_t* data51)
{
    uint8_t payload[51] = {};
    if (data51 != nullptr) {
        memcpy(payload, data51, sizeof payload);
    }
    return withLink(__func__, [&](ISpiSystem& s) {
        return sendOrdinary(s, sizeof payload, spi::MSG_ID_TEST_TX, 3, payload);
    });
}

// data8 must point to at least 8 readable bytes; a null pointer sends 8 zeros.
int test_data_request(const uint8_t* data8)
{
    uint8_t payload[8] = {};
    if (data8 != nullptr) {
        memcpy(payload, data8, sizeof payload);
    }
    return withLink(__func__, [&](ISpiSystem& s) {
        return sendOrdinary(s, sizeof payload, spi::MSG_ID_TEST_DATA_REQUEST, 3, payload);
    });
}

int test_simulate_hardkeys(bool k1, bool k2, bool k3, bool k4, bool k5)
{
    // One bit per key, k1 lowest: k1 and k3 together give 0x05.
    const uint8_t payload = static_cast<uint8_t>((k1 ? 0x01 : 0) | (k2 ? 0x02 : 0) | (k3 ? 0x04 : 0) |
                                                 (k4 ? 0x08 : 0) | (k5 ? 0x10 : 0));
    return withLink(__func__, [&](ISpiSystem& s) {
        return sendOrdinary(s, 1, spi::MSG_ID_TEST_HARD_KEYS, 3, &payload);
    });
}

int clean_msg_queue(uint16_t id)
{
    return withLink(__func__, [&](ISpiSystem& s) {
        cleanQueue(s, id);
        return 0;
    });
}

// Filters by the same rule as clean_msg_queue, without its debug line: frames with this id stay.
int remove_init_request_in_msg_q(uint16_t id)
{
    return withLink(__func__, [&](ISpiSystem& s) {
        filterQueue(s, id);
        return 0;
    });
}

// Acts once, on the frames waiting at that moment. true leaves only the urgent ones, false spares
// key-battery frames as well.
int enable_sending_msg(bool enable)
{
    return withLink(__func__, [&](ISpiSystem& s) {
        cleanQueue(s, enable ? kNoId : spi::MSG_ID_KEY_BATTERY);
        return 0;
    });
}

// Empties the local list under its mutex; the link's send queue is not touched.
int clean_rcp_msg_queue(void)
{
    pthread_mutex_lock(&g_rcpMessagesMutex);
    g_rcpMessages.clear();
    pthread_mutex_unlock(&g_rcpMessagesMutex);
    return 0;
}

int isRCPheroPage(uint8_t flag)
{
    g_rcpHeroPage.store(flag);
    return 0;
}

uint8_t get_isRCPheroPage(void)
{
    return g_rcpHeroPage.load();
}

int set_rke_callback(rke_callback_t callback)
{
    log_debug(LOG_MODULE_SPI, "%s(): entering", __func__);
    // Without a link the callback is not stored, although the result is 0, so register it once the
    // system exists.
    return withLink(__func__, [&](ISpiSystem& s) {
        s.getQasLayer().setRkeCallback(callback);
        return 0;
    });
}
