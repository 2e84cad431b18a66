/*
 * Answers questions about the key itself from two sources. Battery and charging readings are
 * fetched from devctrl on every call, while the critical state and the show flags live in the
 * shared InfoManager record. The critical state is guarded by a mutex. The show flags are relaxed
 * atomics: each one is read and written whole, but a change to one says nothing about the order of
 * changes to another.
 */
#include "im_key_state.h"

#include "devctrl.h"
#include "info_manager.h"

#include "key_root.h"
#include "logging.h"

#include <stdio.h>
#include <string.h>

#include <string>

namespace {

constexpr const char* kBattStatus = "/sys/class/power_supply/bq27500-0/status";

InfoManager& im()
{
    return *getInfoManager();
}

uint8_t load(const std::atomic<uint8_t>& flag)
{
    return flag.load(std::memory_order_relaxed);
}

void store(std::atomic<uint8_t>& flag, uint8_t value)
{
    flag.store(value, std::memory_order_relaxed);
}

}  // namespace

// The gauge's status decides whether the capacity counts. A status file that cannot be opened, or
// one starting with "Unknown", gives -1 without asking devctrl; "Charging", or a file with no word
// in it, goes on to the devctrl reading.
int getBattCapacity()
{
    FILE* f = fopen(keyroot::resolve(kBattStatus).c_str(), "r");
    if (f == nullptr) {
        log_warn(LOG_MODULE_INFO_MANAGER, "[%s]open file failed", __func__);
        return -1;
    }
    char word[32] = {};
    // The width 31 leaves the last of the 32 bytes for the terminator; raise both together.
    const int n = fscanf(f, "%31s", word);
    fclose(f);
    if (n == 1 && strncmp(word, "Unknown", 7) == 0) {
        return -1;
    }
    return devctrl_get_batt_capacity();
}

int getBattSoh()
{
    return devctrl_get_batt_soh();
}

int getBattCharging()
{
    return devctrl_get_batt_charging();
}

bool isWirelessCharging()
{
    return devctrl_is_wireless_charging();
}

bool isUsbCharging()
{
    return devctrl_is_usb_charging();
}

bool isSupportWirelessRealSuspend()
{
    return devctrl_support_wl_real_suspend();
}

int getBattCurrent()
{
    return devctrl_get_batt_current();
}

// Hands out a copy taken under the lock, so the state may already have changed when the caller
// tests it.
uint8_t get_key_critical_state()
{
    std::lock_guard<std::mutex> lock(im().critical_mutex);
    return im().key_critical_state;
}

void set_key_critical_state()
{
    std::lock_guard<std::mutex> lock(im().critical_mutex);
    im().key_critical_state = 1;
}

void clear_key_critical_state()
{
    std::lock_guard<std::mutex> lock(im().critical_mutex);
    im().key_critical_state = 0;
}

// Worked out from two flags and independent of temperature_show: sixty 0 and fifty 1 gives 1, both
// 0 gives 0, whatever set_temperature_show_state stored.
uint8_t get_temperature_show_state()
{
    return load(im().temperature_sixty_shown) != 0 || load(im().temperature_fifty_shown) != 0 ? 1 : 0;
}

void set_temperature_show_state(uint8_t value)
{
    store(im().temperature_show, value);
}

uint8_t get_temperature_resume_flag() { return load(im().temperature_resume); }
void set_temperature_resume_flag(uint8_t value) { store(im().temperature_resume, value); }
uint8_t get_temperature_sixty_show_state() { return load(im().temperature_sixty_shown); }
void set_temperature_sixty_show_state(uint8_t value) { store(im().temperature_sixty_shown, value); }
uint8_t get_temperature_fifty_show_state() { return load(im().temperature_fifty_shown); }
void set_temperature_fifty_show_state(uint8_t value) { store(im().temperature_fifty_shown, value); }
uint8_t get_batterylow_show_state() { return load(im().batterylow_shown); }
void set_batterylow_show_state(uint8_t value) { store(im().batterylow_shown, value); }
uint8_t get_precondition_show_state() { return load(im().precondition_shown); }
void set_precondition_show_state(uint8_t value) { store(im().precondition_shown, value); }
uint8_t get_rcp_hero_state() { return load(im().rcp_hero_state); }
void set_rcp_hero_state(uint8_t value) { store(im().rcp_hero_state, value); }

// Targets for slots 153 to 156; infoManagerOnEnterRunMain also calls the third directly when the
// battery is discharging.
void im_reserved_hook_1() {}
void im_reserved_hook_2() {}
void im_reserved_hook_3() {}
void im_reserved_hook_4() {}
