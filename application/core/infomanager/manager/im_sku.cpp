#include "im_sku.h"

#include "device_node.h"
#include "info_manager.h"

#include "logging.h"

#include <string.h>

#include <mutex>

namespace {

constexpr const char* kSkuNode = "/sys/class/power_supply/bq27500-0/sku_id";

// The first readers may be the decode thread and the UI thread at once.
std::mutex g_skuLock;

// The SKU's last character (the attribute ends with a line feed), or 0.
char skuLastCharacter(bool* found)
{
    const char* sku = get_sku_id();
    *found = sku != nullptr;
    if (sku == nullptr) {
        log_error(LOG_MODULE_INFO_MANAGER, "[%s]Can not find product id or id is invalid.", __func__);
        return 0;
    }
    const size_t n = strlen(sku);
    return n < 2 ? 0 : sku[n - 2];
}

}  // namespace

const char* get_sku_id()
{
    char* sku = getInfoManager()->sku;
    std::lock_guard<std::mutex> lock(g_skuLock);
    if (sku[0] == '\0') {
        const int n = read_device_node(kSkuNode, sku, IM_SKU_SIZE - 1);
        if (n <= 0) {
            memset(sku, 0, IM_SKU_SIZE);
            return nullptr;
        }
        sku[n] = '\0';
    }
    return sku;
}

bool is_rcp_sku()
{
    bool found = false;
    const char c = skuLastCharacter(&found);
    return found && c != 0 && c <= '4';
}

bool is_us_region()
{
    bool found = false;
    const char c = skuLastCharacter(&found);
    return c == '4' || c == '8';
}

void im_clear_sku()
{
    std::lock_guard<std::mutex> lock(g_skuLock);
    memset(getInfoManager()->sku, 0, IM_SKU_SIZE);
}
