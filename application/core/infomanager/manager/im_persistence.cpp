#include "im_persistence.h"

#include "im_clock.h"

#include "key_root.h"
#include "logging.h"
#include "replace_file.h"

#include <string.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <string>

namespace {

constexpr const char* kFile = "/factory/infoMgr.dat";

// Image bytes the reset and the default vehicle status touch.
constexpr size_t kClStatusByte3 = 3;
constexpr size_t kClStatusByte6 = 6;
constexpr size_t kClStatusByte7 = 7;
constexpr size_t kDwaByte1 = 395;

// Set once the record holds the last run's data or a reset: before that a
// save would overwrite the last run's file with an empty record.
std::atomic<bool> g_recordReady{false};

uint8_t* imageBytes(InfoManager& im)
{
    return reinterpret_cast<uint8_t*>(&im.image);
}

void logSystemTimeAndTakeYear()
{
    const time_t now = keyroot::now();
    struct tm t;
    gmtime_r(&now, &t);
    log_warn(LOG_MODULE_INFO_MANAGER, "[%s]CLOCK system time  = %d %d %d %d:%d:%d", "restore_infoMgr_data",
             t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
    set_year(static_cast<uint32_t>(t.tm_year + 1900));
}

void resetRecord(InfoManager& im, bool coldBoot)
{
    memset(&im.image, 0, sizeof im.image);
    if (coldBoot) {
        set_default_time();
    }
    set_default_vehicle_status();
    __atomic_store_n(&im.cancel_settime_flag, static_cast<uint8_t>(1), __ATOMIC_RELAXED);
    im.reserved_word_1 = 0;
    im.reserved_word_2 = 0;
    memset(im.clima_store, 0, sizeof im.clima_store);
    reset_last_update_time();
    im_set_connection_status(IM_CONNECTION_UNKNOWN);
    uint8_t& dwa = imageBytes(im)[kDwaByte1];
    dwa = static_cast<uint8_t>((dwa & ~0x10) | 0x08);
}

}  // namespace

int save_infoMgr_data()
{
    if (!g_recordReady.load()) {
        log_warn(LOG_MODULE_INFO_MANAGER, "[%s]nothing restored yet, keeping the saved data", __func__);
        return -1;
    }
    uint8_t bytes[IM_FILE_SIZE];
    im_encode_file(*getInfoManager(), bytes);
    // A folder in the record's place is no record: it goes, the save comes.
    return keyfiles::replaceFile(kFile, bytes, sizeof bytes, keyfiles::kReplaceFolder) == 0 ? 0 : -1;
}

void restore_infoMgr_data()
{
    InfoManager& im = *getInfoManager();
    const std::string path = keyroot::resolve(kFile);
    // A short file leaves the rest of the record as it was.
    uint8_t bytes[IM_FILE_SIZE];
    im_encode_file(im, bytes);
    const ImFileRead got = im_read_file(path.c_str(), bytes);
    if (got == ImFileRead::Unusable) {
        log_warn(LOG_MODULE_INFO_MANAGER, "[%s]saved data empty or unreadable, starting from the defaults", __func__);
    }
    const bool saved = got == ImFileRead::Read;
    const bool coldBoot = is_cold_boot();
    if (saved && !coldBoot) {
        log_warn(LOG_MODULE_INFO_MANAGER, "[%s]RKE restore_infoMgr existed data", __func__);
        im_decode_file(bytes, im);
    } else {
        log_warn(LOG_MODULE_INFO_MANAGER, "[%s]RKE restore_infoMgr reset data", __func__);
        if (saved) {
            unlink(path.c_str());
        }
        resetRecord(im, coldBoot);
    }
    logSystemTimeAndTakeYear();
    g_recordReady.store(true);
}

void set_default_vehicle_status()
{
    uint8_t* image = imageBytes(*getInfoManager());
    image[kClStatusByte3] &= 0x0F;
    image[kClStatusByte7] |= 0x50;
    image[kClStatusByte6] = static_cast<uint8_t>((image[kClStatusByte6] | 0x80) & ~0x40);
}
