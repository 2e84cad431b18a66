/*
 * Keeps an alive flag per service item with a detail page, and a setup-done flag that is cleared
 * when an alive flag changes. save_cbs_subhero_alive_state scans the stored image and fills the
 * alive flags; the alive and count queries then answer from them, so they are as fresh as the last
 * save. Those queries take no lock: a caller that needs several answers from one save holds
 * acquire_cbs_lock around them.
 */
#include "im_cbs_store.h"

#include "info_manager.h"
#include "rke_assistor.h"
#include "rke_bits.h"

#include "logging.h"

#include <atomic>
#include <mutex>

const int cbs_id_array[CBS_KINDS] = {1, 17, 3, 2, 6, 32, 35, 7, 5};

namespace {

// Some vehicles report the item the key shows as 17 under id 100.
constexpr int kAliasId = 100;
constexpr int kAliasedId = 17;
// This item counts only when it carries a due date.
constexpr int kDueDateItem = 32;
constexpr int kEntryIdByte = 1;

std::atomic<uint8_t> g_alive[CBS_KINDS];
std::atomic<uint8_t> g_setupDone{0};
std::mutex g_cbsLock;

// The index into g_alive, or -1 for an id without a detail page. Id 100 becomes 17 first and so
// gives 1.
int kindIndex(int id)
{
    if (id == kAliasId) {
        id = kAliasedId;
    }
    for (int i = 0; i < CBS_KINDS; ++i) {
        if (cbs_id_array[i] == id) {
            return i;
        }
    }
    return -1;
}

const uint8_t* cbsSection()
{
    return getInfoManager()->image.cbs;
}

bool positive(uint32_t decoded)
{
    return decoded != RKE_NONE && decoded > 0;
}

}  // namespace

bool is_cbs_id_existed(int id)
{
    const uint8_t* cbs = cbsSection();
    if (id == kDueDateItem) {
        // Year or month alone is enough; RKE_NONE and 0 both count as no date.
        return positive(g_rke_assistor.rke_decode_cbs_due_year(cbs, id)) ||
               positive(g_rke_assistor.rke_decode_cbs_due_month(cbs, id));
    }
    bool found = false;
    for (int e = 0; e < CBS_ENTRY_COUNT && !found; ++e) {
        const int entryId = cbs[CBS_HEAD_SIZE + e * CBS_ENTRY_SIZE + kEntryIdByte];
        // Asking for 17 also accepts an entry with 100, but asking for 100 does not accept 17.
        found = entryId == id || (id == kAliasedId && entryId == kAliasId);
    }
    log_info(LOG_MODULE_INFO_MANAGER, "[%s]return %d", __func__, found ? 1 : 0);
    return found;
}

void save_cbs_subhero_alive_state()
{
    // The mutex is not recursive, so a thread that holds acquire_cbs_lock must not call this.
    std::lock_guard<std::mutex> lock(g_cbsLock);
    for (int i = 0; i < CBS_KINDS; ++i) {
        const uint8_t present = is_cbs_id_existed(cbs_id_array[i]) ? 1 : 0;
        // Compared before the store below overwrites the old flag.
        if (present != g_alive[i].load(std::memory_order_relaxed)) {
            g_setupDone.store(0, std::memory_order_relaxed);
        }
        g_alive[i].store(present, std::memory_order_relaxed);
    }
}

uint8_t is_cbs_subhero_alive(int id)
{
    const int i = kindIndex(id);
    if (i < 0) {
        log_info(LOG_MODULE_INFO_MANAGER, "[%s]return %d", __func__, 0);
        return 0;
    }
    log_info(LOG_MODULE_INFO_MANAGER, "[%s]return %d", __func__, 1);
    return g_alive[i].load(std::memory_order_relaxed);
}

int get_cbs_subhero_num()
{
    int n = 0;
    for (const std::atomic<uint8_t>& a : g_alive) {
        n += a.load(std::memory_order_relaxed) != 0 ? 1 : 0;
    }
    log_info(LOG_MODULE_INFO_MANAGER, "[%s]return %d", __func__, n);
    return n;
}

uint8_t is_cbs_setup_done()
{
    const uint8_t v = g_setupDone.load(std::memory_order_relaxed);
    log_info(LOG_MODULE_INFO_MANAGER, "[%s]return %d", __func__, v);
    return v;
}

void set_cbs_setup_done(uint8_t value)
{
    g_setupDone.store(value, std::memory_order_relaxed);
}

void acquire_cbs_lock()
{
    g_cbsLock.lock();
}

void release_cbs_lock()
{
    g_cbsLock.unlock();
}
