// CPU and RAM items: the load average, the memory's size and free part from
// "/proc/meminfo", and a memtester pass over one of five physical ranges in
// turn.
#include "runin_items.h"

#include "runin_item_files.h"
#include "runin_log.h"
#include "runin_outside.h"
#include "runin_spec_table.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <atomic>

namespace {

constexpr const char* kLoadAvg = "/proc/loadavg";
constexpr const char* kMemInfo = "/proc/meminfo";
constexpr int kMinTotalKb = 126531;
constexpr unsigned kRamAddresses[] = {0x1400000, 0x1e00000, 0x2800000, 0x3200000, 0x3c00000};
// 10240 KB is 0xa00000, exactly the distance between neighbouring addresses above, so the five
// ranges join without gap or overlap from 0x1400000 up to 0x4600000. Changing this size alone
// would break that.
constexpr int kRamTestKb = 10240;
constexpr unsigned kRamReportedSize = 0xf00000;

// Index of the range the next call will test. It lives only in memory, so a new process starts
// again at the first range.
std::atomic<int> g_ramLoop{0};

// The number after the label in the first 100 bytes of "/proc/meminfo";
// false when the file cannot be read.
bool memInfo(const char* label, int& kb)
{
    // Only the head of the file is read, so a label must appear within it. A missing label still
    // returns true, with kb set to 0; atoi skips the padding and stops at the unit.
    char text[101];
    if (runin_read_file(kMemInfo, text, 100) < 0) {
        return false;
    }
    const char* at = strstr(text, label);
    kb = at != nullptr ? atoi(at + strlen(label)) : 0;
    return true;
}

runin_result_t ramSize()
{
    runin_item_frame("runin_RamSizeGet");
    int kb = 0;
    const bool read = memInfo("MemTotal:", kb);
    // The limit itself does not pass: 126531 KB fails and 126532 KB passes.
    const runin_result_t result = read && kb > kMinTotalKb ? RESULT_PASS : RESULT_FAIL;
    runin_log_yur("[YUR]RAM Capacity: %d KB \t result:%s \n", kb, runin_result_name(result));
    return result;
}

runin_result_t ramFree()
{
    runin_item_frame("runin_RamFreeSizeGet");
    int kb = 0;
    // No minimum applies to free memory; the figure is for the log and the item passes once the
    // file could be read.
    const runin_result_t result = memInfo("MemFree:", kb) ? RESULT_PASS : RESULT_FAIL;
    runin_log_yur("[YUR]RAM free memory size: %d KB \t result:%s \n", kb, runin_result_name(result));
    return result;
}

runin_result_t ramReadWrite()
{
    runin_item_frame("runin_RamDataRW");
    const int loop = g_ramLoop.load();
    // The index moves on before the test runs, so the next call takes the following range even if
    // this one fails. After 4 comes 0.
    g_ramLoop.store((loop + 1) % 5);
    const unsigned address = kRamAddresses[loop];
    runin_log_yur("[YUR]TEST LOOP: %d\n", loop);
    runin_log_yur("[YUR]Memtester -p %x : %dk 1\n", address, kRamTestKb);
    char command[64];
    // The first call builds "memtester -p 1400000 10240k 1": a hexadecimal physical start address,
    // the size, and a single loop. The tool needs rights to that physical memory.
    snprintf(command, sizeof command, "memtester -p %x %dk 1", address, kRamTestKb);
    const int status = runin_run_command(command);
    runin_log_yur("[YUR]Memtester_Result : %d\n", status);
    const runin_result_t result = status == 0 ? RESULT_PASS : RESULT_FAIL;
    runin_log_yur("[YUR]RAM R/W test size:0x%x B \t result:%s \n", kRamReportedSize, runin_result_name(result));
    return result;
}

}  // namespace

// The load itself is not judged: being able to read the file is enough to pass.
runin_result_t runin_CpuTestMain(int id)
{
    if (id != RUNIN_CPU_LOADING) {
        return RESULT_FAIL;
    }
    runin_item_frame("runin_GetCpuLoading");
    char text[65];
    const runin_result_t result = runin_read_file(kLoadAvg, text, 64) >= 0 ? RESULT_PASS : RESULT_FAIL;
    runin_log_yur("[YUR]CPU Loading:%s \t result:%s \n", runin_trim(text), runin_result_name(result));
    return result;
}

// An id that is none of the RAM items fails instead of being ignored.
runin_result_t runin_RamTestMain(int id)
{
    switch (id) {
    case RUNIN_RAM_CAPACITY:
        return ramSize();
    case RUNIN_RAM_FREE_SIZE:
        return ramFree();
    case RUNIN_RAM_DATA_RW:
        return ramReadWrite();
    default:
        return RESULT_FAIL;
    }
}
