// "NorFlash GetSize" and "NorFlash ReadWrite": the flash partitions' total
// size, and a write test on the first erase block of the last partition,
// which is put back as it was afterwards.
#include "cancel_guard.h"
#include "device_requests.h"
#include "key_root.h"
#include "pmq_handlers.h"
#include "pmq_log.h"
#include "pmq_reply.h"
#include "read_int_from_file.h"
#include "unique_fd.h"

#include <errno.h>
#include <fcntl.h>
#include <memory>
#include <new>
#include <stdint.h>
#include <stdio.h>
#include <unistd.h>

namespace {

constexpr int kPartitions = 6;
constexpr const char kTestPartition[] = "/dev/mtd5";
constexpr const char kTestEraseSize[] = "/sys/class/mtd/mtd5/erasesize";
constexpr size_t kPatternBytes = 256;
constexpr const char kReadWriteFailed[] = "pmq_norflash_readwrite failed";

struct Pattern {
    uint8_t bytes[kPatternBytes];
};

// 1, 2, ..., 255, 0.
constexpr Pattern makePattern()
{
    Pattern p{};
    for (size_t i = 0; i < kPatternBytes; ++i) {
        p.bytes[i] = static_cast<uint8_t>(i + 1);
    }
    return p;
}

constexpr Pattern kPattern = makePattern();

// The erase size in out, or 0 and -1 when the attribute cannot be read.
int readEraseSize(const char* path, int* out)
{
    const int value = read_int_from_file(path);
    if (value < 0) {
        *out = 0;
        return -1;
    }
    *out = value;
    return 0;
}

UniqueFd openPartition(int flags)
{
    const std::string path = keyroot::resolve(kTestPartition);
    return UniqueFd(open(path.c_str(), flags | O_CLOEXEC));
}

bool readFull(int fd, uint8_t* data, size_t n)
{
    size_t done = 0;
    while (done < n) {
        const ssize_t got = read(fd, data + done, n - done);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            return false;
        }
        done += static_cast<size_t>(got);
    }
    return true;
}

bool writeFull(int fd, const uint8_t* data, size_t n)
{
    size_t done = 0;
    while (done < n) {
        const ssize_t put = write(fd, data + done, n - done);
        if (put < 0 && errno == EINTR) {
            continue;
        }
        if (put <= 0) {
            return false;
        }
        done += static_cast<size_t>(put);
    }
    return true;
}

// Reads the first n bytes of the partition; false when it cannot.
bool readBlock(uint8_t* data, size_t n)
{
    UniqueFd fd = openPartition(O_RDONLY);
    return fd.valid() && readFull(fd.get(), data, n);
}

// Unlocks and erases the first erase block, then writes data at its start.
// The requests' own results are not looked at: a partition that refuses
// them shows it when the block is read back.
bool eraseAndWrite(uint32_t eraseSize, const uint8_t* data, size_t n)
{
    UniqueFd fd = openPartition(O_RDWR);
    if (!fd.valid()) {
        return false;
    }
    struct erase_info_user range;
    range.start = 0;
    range.length = eraseSize;
    keyroot::mtdUnlock(fd.get(), &range);
    keyroot::mtdErase(fd.get(), &range);
    return writeFull(fd.get(), data, n);
}

}  // namespace

int pmq_norflash_get_size(char*, std::atomic<int>*)
{
    long long total = 0;
    for (int n = 0; n < kPartitions; ++n) {
        char path[64];
        snprintf(path, sizeof path, "/sys/class/mtd/mtd%d/size", n);
        const int size = read_int_from_file(path);
        if (size < 0) {
            send_response("pmq_norflash_get_size failed", PMQ_STATUS_ERROR);
            return 0;
        }
        total += size;
    }
    char text[48];
    snprintf(text, sizeof text, "Size=%lld\r\n", total);
    send_result(text);
    send_response(nullptr, PMQ_STATUS_OK);
    return 0;
}

int pmq_norflash_readwrite(char*, std::atomic<int>*)
{
    int eraseSize = 0;
    const int rc = readEraseSize(kTestEraseSize, &eraseSize);
    pmq_log("Flash erasesize = %d\n", eraseSize);
    // A block smaller than the pattern could not be put back from its backup.
    if (rc != 0 || eraseSize < static_cast<int>(kPatternBytes)) {
        send_response(kReadWriteFailed, PMQ_STATUS_ERROR);
        return 0;
    }
    const size_t blockBytes = static_cast<size_t>(eraseSize);
    std::unique_ptr<uint8_t[]> backup(new (std::nothrow) uint8_t[blockBytes]);
    if (!backup) {
        pmq_log("pmq_norflash_readwrite: not enough memory!\n");
        send_response(kReadWriteFailed, PMQ_STATUS_ERROR);
        return 0;
    }
    if (!readBlock(backup.get(), blockBytes)) {
        send_response(kReadWriteFailed, PMQ_STATUS_ERROR);
        return 0;
    }

    const char* error = nullptr;
    bool matched = true;
    {
        // From the erase on, the block's contents live only in the backup:
        // a time-out must not end the command before they are back.
        CancelGuard guard;
        if (!eraseAndWrite(static_cast<uint32_t>(eraseSize), kPattern.bytes, kPatternBytes)) {
            error = kReadWriteFailed;
        } else {
            uint8_t readBack[kPatternBytes];
            if (!readBlock(readBack, kPatternBytes)) {
                error = kReadWriteFailed;
            }
            for (size_t i = 0; error == nullptr && i < kPatternBytes; ++i) {
                if (readBack[i] != kPattern.bytes[i]) {
                    pmq_log("error index = %x w[i]=%x r[i]=%x\n\n\n", static_cast<unsigned>(i),
                            static_cast<unsigned>(kPattern.bytes[i]), static_cast<unsigned>(readBack[i]));
                    matched = false;
                    break;
                }
            }
        }
        // Put back whatever happened above: a failed test write may already
        // have erased the block.
        if (!eraseAndWrite(static_cast<uint32_t>(eraseSize), backup.get(), blockBytes)) {
            error = kReadWriteFailed;
        }
    }
    send_response(error, error == nullptr && matched ? PMQ_STATUS_OK : PMQ_STATUS_ERROR);
    return 0;
}
