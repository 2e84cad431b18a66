/*
 * Applies the vehicle's language id to the UI, with a fallback that runs at most once, so later
 * unusable ids leave the current language alone.
 */
#include "im_language.h"

#include "ui_services.h"

#include "logging.h"

#include <atomic>

namespace {

constexpr unsigned int kDefaultLanguage = 2;

std::atomic<bool> g_defaultApplied{false};

}  // namespace

void set_lang_by_rke_value(uint8_t id)
{
    log_warn(LOG_MODULE_INFO_MANAGER, "[%s]RKE 0x%02X", __func__, id);
    // A valid id whose switch fails is treated like an invalid one.
    if (is_lang_id_valid(id) != 0 && set_current_lang_by_id(id) == 0) {
        return;
    }
    if (!g_defaultApplied.exchange(true)) {
        set_default_lang();
    }
}

void set_default_lang()
{
    set_current_lang_by_id(kDefaultLanguage);
}

const char* getLanguageStr()
{
    return get_current_lang_str();
}

unsigned int getLanguageID()
{
    return get_current_lang_id();
}
