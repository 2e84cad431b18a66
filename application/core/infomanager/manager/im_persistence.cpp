#include "im_persistence.h"

#include "im_clock.h"

#include "key_root.h"
#include "logging.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <string>

namespace {

constexpr const char* kFile = "/factory/infoMgr.dat";
constexpr const char* kTempFile = "/factory/infoMgr.dat.tmp";
constexpr const char* kFolder = "/factory";

// Image bytes the reset and the default vehicle status touch.
constexpr size_t kClStatusByte3 = 3;
constexpr size_t kClStatusByte6 = 6;
constexpr size_t kClStatusByte7 = 7;
constexpr size_t kDwaByte1 = 395;

// Set once the record holds the last run's data or a reset: before that a
// save would overwrite the last run's file with an empty record.
std::atomic<bool> g_recordReady{false};

void putU32(uint8_t* p, uint32_t v)
{
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
    p[2] = static_cast<uint8_t>(v >> 16);
    p[3] = static_cast<uint8_t>(v >> 24);
}

uint32_t getU32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

uint8_t* imageBytes(InfoManager& im)
{
    return reinterpret_cast<uint8_t*>(&im.image);
}

class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() { reset(); }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    int reset()
    {
        const int rc = fd_ >= 0 ? close(fd_) : 0;
        fd_ = -1;
        return rc;
    }

private:
    int fd_;
};

bool writeAll(int fd, const uint8_t* p, size_t n)
{
    while (n > 0) {
        const ssize_t w = write(fd, p, n);
        if (w < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        p += w;
        n -= static_cast<size_t>(w);
    }
    return true;
}

// Writes the bytes to the temporary file, makes them durable, then moves
// them over the file and makes the move durable. On failure the temporary
// file is removed and the old file stays.
bool replaceFile(const uint8_t* bytes, size_t n)
{
    const std::string path = keyroot::resolve(kFile);
    const std::string temp = keyroot::resolve(kTempFile);
    bool ok = false;
    {
        Fd fd(open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
        if (fd.get() < 0) {
            return false;
        }
        ok = writeAll(fd.get(), bytes, n) && fsync(fd.get()) == 0;
        ok = fd.reset() == 0 && ok;
    }
    if (!ok || rename(temp.c_str(), path.c_str()) != 0) {
        unlink(temp.c_str());
        return false;
    }
    Fd dir(open(keyroot::resolve(kFolder).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() >= 0) {
        fsync(dir.get());
    }
    return true;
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

void im_encode_file(const InfoManager& im, uint8_t (&out)[IM_FILE_SIZE])
{
    memset(out, 0, sizeof out);
    memcpy(out + imfile::kImage, &im.image, sizeof im.image);
    putU32(out + imfile::kYear, im.year.load(std::memory_order_relaxed));
    out[imfile::kCancelSettime] = __atomic_load_n(&im.cancel_settime_flag, __ATOMIC_RELAXED);
    putU32(out + imfile::kReserved1, im.reserved_word_1);
    putU32(out + imfile::kReserved2, im.reserved_word_2);
    putU32(out + imfile::kLastUpdate, im.last_update_time.load(std::memory_order_relaxed));
    putU32(out + imfile::kConnection,
           static_cast<uint32_t>(__atomic_load_n(&im.connection_status, __ATOMIC_RELAXED)));
    for (int e = 0; e < CLIMA_TIMER_STORE_ENTRIES; ++e) {
        const imfile::ClimaEntryLayout& at = imfile::kClimaEntries[e];
        const ClimaTimerStoreEntry& s = im.clima_store[e];
        out[at.mask] = s.mask;
        putU32(out + at.minute, s.minute);
        putU32(out + at.hour, s.hour);
        out[at.active] = s.active;
    }
}

void im_decode_file(const uint8_t (&in)[IM_FILE_SIZE], InfoManager& im)
{
    memcpy(&im.image, in + imfile::kImage, sizeof im.image);
    im.year.store(getU32(in + imfile::kYear), std::memory_order_relaxed);
    __atomic_store_n(&im.cancel_settime_flag, in[imfile::kCancelSettime], __ATOMIC_RELAXED);
    im.reserved_word_1 = getU32(in + imfile::kReserved1);
    im.reserved_word_2 = getU32(in + imfile::kReserved2);
    im.last_update_time.store(getU32(in + imfile::kLastUpdate), std::memory_order_relaxed);
    __atomic_store_n(&im.connection_status, static_cast<int32_t>(getU32(in + imfile::kConnection)),
                     __ATOMIC_RELAXED);
    for (int e = 0; e < CLIMA_TIMER_STORE_ENTRIES; ++e) {
        const imfile::ClimaEntryLayout& at = imfile::kClimaEntries[e];
        ClimaTimerStoreEntry& s = im.clima_store[e];
        s.mask = in[at.mask];
        s.minute = getU32(in + at.minute);
        s.hour = getU32(in + at.hour);
        s.active = in[at.active];
    }
}

int save_infoMgr_data()
{
    if (!g_recordReady.load()) {
        log_warn(LOG_MODULE_INFO_MANAGER, "[%s]nothing restored yet, keeping the saved data", __func__);
        return -1;
    }
    uint8_t bytes[IM_FILE_SIZE];
    im_encode_file(*getInfoManager(), bytes);
    return replaceFile(bytes, sizeof bytes) ? 0 : -1;
}

void restore_infoMgr_data()
{
    InfoManager& im = *getInfoManager();
    const std::string path = keyroot::resolve(kFile);
    FILE* f = fopen(path.c_str(), "r");
    const bool coldBoot = f != nullptr ? is_cold_boot() : false;
    if (f != nullptr && !coldBoot) {
        log_warn(LOG_MODULE_INFO_MANAGER, "[%s]RKE restore_infoMgr existed data", __func__);
        // A short file leaves the rest of the record as it was.
        uint8_t bytes[IM_FILE_SIZE];
        im_encode_file(im, bytes);
        const size_t n = fread(bytes, 1, sizeof bytes, f);
        (void)n;
        fclose(f);
        im_decode_file(bytes, im);
    } else {
        log_warn(LOG_MODULE_INFO_MANAGER, "[%s]RKE restore_infoMgr reset data", __func__);
        const bool opened = f != nullptr;
        if (opened) {
            fclose(f);
            unlink(path.c_str());
        }
        resetRecord(im, opened ? coldBoot : is_cold_boot());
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
