// A resumed run rebuilds its slots from the state files that the last start
// left: the loops left of each slot, then the delays.
#include "runin_list.h"

#include "runin_log.h"
#include "runin_run_state.h"
#include "runin_spec_table.h"
#include "runin_state_files.h"
#include "runin_text_file.h"

#include <string.h>

#include <string>

namespace {

constexpr size_t kStateLineBuffer = 30;

// Reads a slot file: -2 when it does not exist, else 0 (an unopenable file
// after its status message). Each line with a key and a value goes to take,
// at most RUNIN_TOTAL_COUNT - 1 lines.
template <typename Take>
int readSlotFile(const char* path, const char* exists, Take take)
{
    std::string text;
    const int rc = runin_read_text(path, text);
    if (rc == RUNIN_STATE_MISSING) {
        return RUNIN_STATE_MISSING;
    }
    runin_log_ui("%s", exists);
    if (rc != 0) {
        runin_report_open_failure(path);
        return 0;
    }
    const int lines = readStateKey(RUNIN_TOTAL_COUNT) - 1;
    std::string line, key;
    size_t pos = 0;
    for (int n = 0; n < lines && runin_next_line(text, pos, kStateLineBuffer, line); ++n) {
        runin_log_ui("[UI]#### lineBuffer=%s\n", line.c_str());
        int value = 0;
        if (parseStateLine(line, key, value)) {
            take(key, value);
        }
    }
    return 0;
}

}  // namespace

int load_test_process_file(const char* path)
{
    runin_log_ui("[UI]load_test_process_file()\n");
    g_runin.slotCount = 0;
    g_runin.rebootEntries = 0;
    return readSlotFile(path, "[UI]test process file exists\n", [](const std::string& name, int loopsLeft) { addProcessItem(name.c_str(), loopsLeft); });
}

void addProcessItem(const char* name, int loopsLeft)
{
    for (int r = 0; r < RUNIN_LIST_ROWS; ++r) {
        const runin_spec_t& row = runin_spec_table[r];
        if (strcmp(row.textItem, name) != 0) {
            continue;
        }
        const int slot = g_runin.slotCount;
        if (slot < 0 || slot >= RUNIN_LIST_SLOTS) {
            runin_log_ui("[UI]g_test_item is full (%d slots), %s is left out\n", RUNIN_LIST_SLOTS, name);
            return;
        }
        runin_test_item_t& item = g_test_item[slot];
        item.textItem = row.textItem;
        item.enumItem = row.enumItem;
        if (row.enumItem == RUNIN_SYSTEM_STATE_REBOOT) {
            const int n = ++g_runin.rebootEntries;
            const int rebootingNum = readStateKey(RUNIN_REBOOTING_NUM);
            if (rebootingNum == n) {
                // This reboot entry is in progress. A missing count (-2) is
                // no count: the loops left of the process file hold.
                const int left = readStateKey(RUNIN_REBOOT_COUNT);
                item.testCount = left > 0 ? left : loopsLeft;
                writeStateKey(RUNIN_REBOOT_IDX, slot);
            } else if (rebootingNum == n + 1) {
                // This reboot entry is done.
                if (readStateKey(RUNIN_REBOOT_COUNT) == 0) {
                    item.testCount = 0;
                    if (rebootingNum != readStateKey(RUNIN_REBOOT_NUMS)) {
                        writeStateKey(RUNIN_REBOOT_PREIDX, slot);
                    }
                }
            } else {
                item.testCount = loopsLeft;
            }
        } else {
            item.testCount = loopsLeft;
        }
        runin_log_ui("[UI]g_test_item[%d].textItem=%s\n", slot, item.textItem);
        runin_log_ui("[UI]g_test_item[%d].enumItem=%d\n", slot, item.enumItem);
        runin_log_ui("[UI]g_test_item[%d].testCount=%d\n", slot, item.testCount);
        ++g_runin.slotCount;
    }
}

int load_test_delay_file(const char* path)
{
    runin_log_ui("[UI]load_test_delay_file()\n");
    g_runin.delaySlot = 0;
    const int total = readStateKey(RUNIN_TOTAL_COUNT);
    return readSlotFile(path, "[UI]test delay file exists\n", [total](const std::string&, int delay) {
        const int slot = g_runin.delaySlot;
        if (slot < 0 || slot >= RUNIN_LIST_SLOTS) {
            return;
        }
        g_test_item[slot].testDelay = delay;
        runin_log_ui("[UI]g_test_item[%d].testDelay=%d\n", slot, delay);
        g_runin.delaySlot = total == slot + 2 ? 0 : slot + 1;
    });
}
