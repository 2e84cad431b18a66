// The saved record's bytes: reading the file and the field-by-field codec.
#include "im_persistence.h"

#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Lowest byte first whatever the processor's byte order: 0x01020304 is written as 04 03 02 01.
void putU32(uint8_t* p, uint32_t v)
{
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
    p[2] = static_cast<uint8_t>(v >> 16);
    p[3] = static_cast<uint8_t>(v >> 24);
}

uint32_t getU32(const uint8_t* p)
{
    // Each byte is widened to unsigned before the shift; as a plain int, a top byte of 0x80 or
    // more would be shifted into the sign bit.
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

}  // namespace

// Reads at most IM_FILE_SIZE bytes. A shorter file still gives Read, and the bytes past its end
// keep what the caller had in the array.
ImFileRead im_read_file(const char* path, uint8_t (&bytes)[IM_FILE_SIZE])
{
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        // Only a file that does not exist is Missing; any other failure to open it, such as denied
        // access, is Unusable.
        return errno == ENOENT ? ImFileRead::Missing : ImFileRead::Unusable;
    }
    // An empty file or a folder holds no record: a save that was cut before
    // its first byte, or something that took the record's place.
    struct stat st;
    bool usable = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0;
    size_t got = 0;
    while (usable && got < sizeof bytes) {
        // One read may return less than asked, so the loop goes on until the array is full or the
        // file ends. A call interrupted by a signal is repeated.
        const ssize_t r = read(fd, bytes + got, sizeof bytes - got);
        if (r < 0 && errno == EINTR) {
            continue;
        }
        if (r < 0) {
            usable = false;
        }
        if (r <= 0) {
            break;
        }
        got += static_cast<size_t>(r);
    }
    close(fd);
    // A read error gives Unusable even when some bytes had already arrived.
    return usable && got > 0 ? ImFileRead::Read : ImFileRead::Unusable;
}

void im_encode_file(const InfoManager& im, uint8_t (&out)[IM_FILE_SIZE])
{
    // Bytes that no field covers are written as zero, so equal states give equal files.
    memset(out, 0, sizeof out);
    // The image is copied as it lies in memory, so a change to its struct also changes the file's
    // layout.
    memcpy(out + imfile::kImage, &im.image, sizeof im.image);
    putU32(out + imfile::kYear, im.year.load(std::memory_order_relaxed));
    out[imfile::kCancelSettime] = __atomic_load_n(&im.cancel_settime_flag, __ATOMIC_RELAXED);
    putU32(out + imfile::kReserved1, im.reserved_word_1);
    putU32(out + imfile::kReserved2, im.reserved_word_2);
    putU32(out + imfile::kLastUpdate, im.last_update_time.load(std::memory_order_relaxed));
    // The signed status goes through unsigned and back in im_decode_file, which keeps negative
    // values: -1 is stored as four bytes of 0xFF.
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

// The mirror of im_encode_file, using the same offsets. A field added to one has to be added to
// the other, or it is lost over a save and load.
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
