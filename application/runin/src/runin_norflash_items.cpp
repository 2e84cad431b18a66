// NOR flash items: the partitions add up to the flash's size, and a block
// written with a pattern reads back the same (its content kept and written
// back).
#include "runin_items.h"

#include "runin_item_files.h"
#include "runin_log.h"
#include "runin_spec_table.h"

#include "read_int_from_file.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <memory>

namespace {

constexpr const char* kBlock = "/dev/mtdblock5";
// 0x180000 is 1572864 bytes, or 1.5 MiB, all of which the read/write test overwrites and then
// restores.
constexpr size_t kBlockSize = 0x180000;

// The buffers come from malloc(), so they must go back through free() and not delete.
struct FreeDeleter {
    void operator()(unsigned char* p) const { free(p); }
};
using Buffer = std::unique_ptr<unsigned char, FreeDeleter>;

// Adds up the sizes of mtd0 to mtd5. One unreadable size ends the loop and fails the test, and the
// logged total is then the partial sum.
runin_result_t flashSize()
{
    runin_item_frame("runin_NorflashGetSize");
    // Wider than int, since six int sizes together may exceed its range.
    long long sum = 0;
    runin_result_t result = RESULT_PASS;
    for (int i = 0; i <= 5; ++i) {
        char path[48];
        snprintf(path, sizeof path, "/sys/class/mtd/mtd%d/size", i);
        const int size = read_int_from_file(path);
        if (size < 0) {
            result = RESULT_FAIL;
            break;
        }
        sum += size;
    }
    // Clamped because the log lines print it with %d; the verdict uses the unclamped sum.
    const int total = sum > 0x7fffffff ? 0x7fffffff : static_cast<int>(sum);
    // The smallest passing sum is 0x4000000: 67108863 bytes fail and 67108864 (64 MiB) pass.
    if (result == RESULT_PASS && sum <= 0x3ffffff) {
        result = RESULT_FAIL;
    }
    if (result != RESULT_PASS) {
        runin_log_yur("[YUR]%s, Size=:%d\n", "runin_NorflashGetSize failed", total);
    }
    runin_log_yur("[YUR]NorFlash size: %d Bytes\t result:%s \n", total, runin_result_name(result));
    return result;
}

// Saves the block, writes the pattern, reads it back, compares, and writes the saved content back.
// The order matters: nothing is written before the whole block is in kept.
runin_result_t flashReadWrite()
{
    runin_item_frame("runin_NorflashDataRW");
    runin_log_yur("[YUR]NOR flash test block: %s \t Size:0x%x Bytes\n", kBlock, static_cast<unsigned>(kBlockSize));
    // The extra byte is for the terminator that runin_read_file() puts after the data.
    Buffer kept(static_cast<unsigned char*>(malloc(kBlockSize + 1)));
    Buffer work(static_cast<unsigned char*>(malloc(kBlockSize + 1)));
    runin_result_t result = RESULT_PASS;
    if (!kept || !work) {
        runin_log_yur("[YUR]Memory allocate failed!!\n");
        result = RESULT_FAIL;
    } else if (runin_read_file(kBlock, reinterpret_cast<char*>(kept.get()), kBlockSize) !=
               static_cast<int>(kBlockSize)) {
        // A short or failed read ends the test with the block still unwritten, as there would be
        // no full copy to restore.
        result = RESULT_FAIL;
    } else {
        runin_log_yur("[YUR]Set data to temp buffer\n");
        for (size_t i = 0; i < kBlockSize; ++i) {
            // The pattern repeats every 256 bytes: offset 255 holds 0xff and offset 256 starts
            // again at 0.
            work.get()[i] = static_cast<unsigned char>(i % 256);
        }
        runin_log_yur("[YUR]Write data to nor flash\n");
        if (runin_write_file(kBlock, work.get(), kBlockSize) != static_cast<int>(kBlockSize)) {
            result = RESULT_FAIL;
        } else {
            // Clears the pattern from memory, so the comparison cannot succeed on bytes left over
            // from the write.
            memset(work.get(), 0, kBlockSize);
            runin_log_yur("[YUR]Read data from nor flash\n");
            if (runin_read_file(kBlock, reinterpret_cast<char*>(work.get()), kBlockSize) !=
                static_cast<int>(kBlockSize)) {
                result = RESULT_FAIL;
            } else {
                runin_log_yur("[YUR]Compare nor flash data R/W integrity \n");
                for (size_t i = 0; i < kBlockSize; ++i) {
                    const unsigned char expected = static_cast<unsigned char>(i % 256);
                    if (work.get()[i] != expected) {
                        // The first mismatch is logged with its offset, expected and read byte,
                        // and ends the comparison.
                        runin_log_yur("[YUR]NOR R/W failed!! \n");
                        runin_log_yur("[YUR]%d) ref:0x%x \t val:0x%x \n", static_cast<int>(i), expected,
                                      work.get()[i]);
                        result = RESULT_FAIL;
                        break;
                    }
                }
            }
        }
        // Reached after a failed write, read or comparison too, because even a failed write may
        // have changed part of the block. An early return added above would leave the pattern in
        // the flash.
        runin_log_yur("[YUR]Write data back to %s\n", kBlock);
        runin_write_file(kBlock, kept.get(), kBlockSize);
    }
    runin_log_yur("[YUR]NorFlash R/W test size:0x%x \t result:%s \n", static_cast<unsigned>(kBlockSize),
                  runin_result_name(result));
    return result;
}

}  // namespace

runin_result_t runin_NorflashTestMain(int id)
{
    switch (id) {
    case RUNIN_NORFLASH_SIZE:
        return flashSize();
    case RUNIN_NORFLASH_RW:
        return flashReadWrite();
    default:
        return RESULT_FAIL;
    }
}
